/*
 * Gives the census functions called from reached code, such as inlined and twice, and
 * calledByTheDead, whose only caller here is itself unreached.
 */
#include "room/Room.h"

namespace Planted {

int Room::reached() const { return inlined() + headerUsed() + plantedField + writtenField; }

int Room::onlyTested() const { return calledByTheDead() + 1; }

int Room::calledByTheDead() const { return size_ + 7; }

int Room::inlined() const { return size_ + 11; }

int Room::drawn() const { return size_ + 13; }

int Room::twice(int n) { return n * 2; }

Room::Room(int seed)
    : size_(twice(seed))
{
}

} // namespace Planted
