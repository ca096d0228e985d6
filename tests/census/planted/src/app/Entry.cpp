/*
 * Reaches only some of Room's functions, so the link drops others.
 */
#include "room/Room.h"

int main(int argc, char**)
{
    Planted::Room room(argc);
    room.writtenField = argc;
    return room.reached() + Planted::Shelf<Planted::Room>::count();
}
