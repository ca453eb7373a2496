the Hall
"The Lighthouse" by Ann

Volume 1 - The Island

Chapter 2 - The Cave

Section - Rooms
The Hall is a room. "A draughty hall."
the hall IS A ROOM.
The Kitchen is a room. The Cellar is a room.
Cellar is room.
The Attic is a dark room.
The oak door is a door.
The description of the oak door is "Old oak."
The box is a container in the Hall.
The cake is an edible thing.
The wardrobe is a closed openable container.
Bob is a man in the Hall.
The player is a woman.
The Island is a region.
Storm is a scene.
[A comment that opens here
The Pantry is a room.
and closes here.]
"The Lighthouse is a room."

Section - Directions
The widdershins is a direction.
The Deasil is a direction.
The opposite of widdershins is deasil.
Understand "ws" as widdershins.
The north is a direction.

Section - People
Instead of asking the guard about "gold":
	say "No.";
Instead of telling Bob about "the storm": say "Hm."
After taking the lamp:
After switching on the lamp when it is dark:
Before taking the lamp:
Every turn when the player is in the Cave:
Every turn:
When play begins:
Instead of asking the guard about "gold" when the guard is awake:

Slap custom action is an action applying to one thing.
The sunwise is a direction.
Hugging is an action applying to nothing.
Peering is an action applying to one visible thing.
Test me with "look / north".
Score is a number that varies. Score is 10.
current room is a room that varies.
Part of the wall is broken.
A box is a container.
The box is a supporter.

Section - Event - Key found

[Quillmere-Logic:eyJuYW1lIjoiS2V5IGZvdW5kIiwiZXZlbnRfdHlwZSI6IlBsYXllciB0YWtlcyBzb21ldGhpbmciLCJzdWJqZWN0IjoiYnJhc3Mga2V5IiwiY3VzdG9tX2V2ZW50IjoiIiwiY29uZGl0aW9ucyI6W10sImFjdGlvbnMiOlt7ImFjdGlvbl90eXBlIjoiU2F5IG1lc3NhZ2UiLCJ0YXJnZXQiOiIiLCJ2YWx1ZSI6IkdvdCBpdC4ifV0sInZlcnNpb24iOjF9]
After taking the brass key:
    say "Got it.".
[End Quillmere-Logic]

Section - Quest - Find the key

[Quillmere-Quest:eyJuYW1lIjoiRmluZCB0aGUga2V5IiwiZGVzY3JpcHRpb24iOiIiLCJzdGFydHNfd2hlbiI6InRoZSBwbGF5ZXIgaXMgaW4gdGhlIEhhbGwiLCJjb21wbGV0ZXNfd2hlbiI6InRoZSBwbGF5ZXIgY2FycmllcyB0aGUgYnJhc3Mga2V5IiwicmV3YXJkX21lc3NhZ2UiOiJXZWxsIGRvbmUuIiwicmV3YXJkX29iamVjdCI6IiIsInZlcnNpb24iOjF9]
Find the key status is a number that varies. Find the key status is 0.
Every turn when Find the key status is 0 and the player is in the Hall:
    now Find the key status is 1.
Every turn when Find the key status is 1 and the player carries the brass key:
    say "Well done.";
    now Find the key status is 2.
[End Quillmere-Quest]
