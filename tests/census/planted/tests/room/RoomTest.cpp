// Read as text only: what a test of the planted room calls and writes.
#include "room/Room.h"

void testRoom()
{
    Planted::Room room;
    room.plantedField = 4;
    room.writtenField = 5;
    check(room.onlyTested() + room.headerOnly() + room.reached());
}
