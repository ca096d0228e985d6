// A room whose entry (src/app/Entry.cpp) reaches some functions and leaves others to a test.
#pragma once

namespace Planted {

class Room {
public:
    Room() = default;
    explicit Room(int seed); // reaches twice in its initializer list only
    virtual ~Room() = default;
    int reached() const;
    int onlyTested() const; // only the test calls it
    int calledByTheDead() const; // only onlyTested calls it
    int inlined() const; // only reached calls it, and the compiler copies it in there
    static int twice(int n); // the same, from a constructor's initializer list
    virtual int drawn() const; // kept by the class's table of virtual functions
    int headerOnly() const { return size_ * 3; } // only the test calls it
    int headerUsed() const { return size_ * 5; }

    int size_ = 2;
    int plantedField = 0; // read by reached, written only by the test
    int writtenField = 0; // the same, but the entry writes it too
};

template <typename T> class Shelf {
public:
    static int count() { return 4; } // the entry calls it through the template's arguments
};

} // namespace Planted
