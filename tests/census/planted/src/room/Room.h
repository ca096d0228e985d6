// A room whose entry (src/app/Entry.cpp) reaches some functions and leaves others to a test.
#pragma once

namespace Planted {

class Room {
public:
    virtual ~Room() = default;
    int reached() const;
    int onlyTested() const; // only the test calls it
    int calledByTheDead() const; // only onlyTested calls it
    int inlined() const; // only reached calls it, and the compiler copies it in there
    virtual int drawn() const; // kept by the class's table of virtual functions
    int headerOnly() const { return size_ * 3; } // only the test calls it
    int headerUsed() const { return size_ * 5; }

    int size_ = 2;
    int plantedField = 0; // read by reached, written only by the test
    int writtenField = 0; // the same, but the entry writes it too
};

} // namespace Planted
