the Hall
"Health Check" by Tester

[Still to do: the chest, the trapdoor.]
The Hall is a room.
The Garden is a room.
The Cellar is a room.
The Garden is north of the Hall.
The trapdoor is a door.
It is down from the Hall and up from the Cellar.
The trapdoor is lockable and locked.
The lamp is a thing.
The rock is a thing in the Garden.
The mural is a backdrop.
Bob is a man in the Garden.
Alice is a woman in the Hall.
Instead of asking Alice about "the storm": say "Storms pass."
The Storm is a scene.
The Party is a scene.
The Party begins when the player is in the Garden.
Every turn when the player is in the Cellar:
	now the danger level is 3.
The silver key unlocks the chest.

Section - Quest - Lost cat

[Quillmere-Quest:eyJuYW1lIjoiTG9zdCBjYXQiLCJkZXNjcmlwdGlvbiI6IkZpbmQgdGhlIGNhdC4iLCJzdGFydHNfd2hlbiI6InRoZSBwbGF5ZXIgaXMgaW4gdGhlIEdhcmRlbiIsImNvbXBsZXRlc193aGVuIjoiIiwicmV3YXJkX21lc3NhZ2UiOiIiLCJyZXdhcmRfb2JqZWN0IjoiIiwidmVyc2lvbiI6MX0=]
Lost cat status is a number that varies. Lost cat status is 0.
[Quest description: Find the cat.]
Every turn when Lost cat status is 0 and the player is in the Garden:
    now Lost cat status is 1.
[End Quillmere-Quest]

Section - Event - Cellar chill

[Quillmere-Logic:eyJuYW1lIjoiQ2VsbGFyIGNoaWxsIiwiZXZlbnRfdHlwZSI6IkV2ZXJ5IHR1cm4iLCJzdWJqZWN0IjoiIiwiY3VzdG9tX2V2ZW50IjoiIiwiY29uZGl0aW9ucyI6W10sImFjdGlvbnMiOltdLCJ2ZXJzaW9uIjoxfQ==]
Every turn:
[End Quillmere-Logic]
