the Hall
"Door Test"

[Genre: Adventure]

Hall is a room.
The description of Hall is "The centre of a small, welcoming house.".

Kitchen is a room.
The description of Kitchen is "A practical kitchen waiting for story details.".

Bedroom is a room.
The description of Bedroom is "A quiet bedroom.".

Bathroom is a room.
The description of Bathroom is "A small bathroom.".

Study is a room.
The description of Study is "A room for books, plans, and secrets.".

Bedroom is east of Hall.
Bathroom is south of Hall.
Study is west of Hall.

The starter door is a door.
It is north of Hall and south of Kitchen.
The starter door is lockable and locked.
The starter key is a thing in Hall.
The starter key unlocks the starter door.

Understand "help" as requesting help.
Requesting help is an action out of world.
Carry out requesting help:
    say "Try LOOK, EXAMINE, INVENTORY, TAKE, DROP, OPEN, CLOSE, and the compass directions.".

Understand "about" as requesting story information.
Requesting story information is an action out of world.
Carry out requesting story information:
    say "Door Test was created with Quillmere.".

Test me with "look / inventory".
