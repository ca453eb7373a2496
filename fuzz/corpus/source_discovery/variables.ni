the Hall
"Lamp Story" by Ann

The Lab is a room. The Cellar is a room.

Section - Variable - Lamp power

Lamp power is a number that varies. Lamp power is 10.

Section - Variable - Visited

Visited is a truth state that varies. Visited is false.

Every turn:
	decrease LAMP POWER by 1;
	now visited is true;
	now Lamp warned is true;
	now the player is in the Cellar;
	now the playing field is level;
	increase score by 5;
	now   Lamp    glow  is 2; now Lamp power is 3;
	now Lamp power is 3; now Lamp glow is 2;
	say "Now the end is near.";
	now the lamp is lit.

Lamp warned is a truth state that varies.
