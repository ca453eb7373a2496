the Hall
"Tale" by Ann

The Lab is a room.

Section - Kitchen

Kitchen is a room.



   section  -  The Hall

The Hall is a room.
The Hall is north of Kitchen.
Section - Garden

Garden is a room.


