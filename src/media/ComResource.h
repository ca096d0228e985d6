// A drawing resource made on first use by a stored generator. Creation is serialised:
// panes and render workers may ask for the same resource at the same moment, and two
// creations at once would build it twice and lose one.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "foundation/Exception.h"

namespace Media {

template <class T> class ComResource {
public:
    using Generator = std::function<void(std::shared_ptr<T>*)>;

    // typeName names the resource in the error of a missing generator.
    explicit ComResource(std::string typeName, Generator newGenerator = {})
        : name(std::move(typeName))
        , generator(std::move(newGenerator))
    {
    }
    ComResource(const ComResource&) = delete;
    ComResource& operator=(const ComResource&) = delete;

    // The object, created first when there is none. A generator that throws leaves
    // it uncreated, so the next call tries again.
    std::shared_ptr<T> createResource()
    {
        std::lock_guard lock(mutex);
        if (object)
            return object;
        if (!generator) {
            const std::string place = "Media::ComResource<struct " + name + ">::createResource";
            throw System::Exception(place.c_str(), "resource generator not set.");
        }
        Generator call = generator;
        std::shared_ptr<T> created;
        call(&created);
        object = std::move(created);
        return object;
    }

    // Drops the object and the generator.
    void releaseResource()
    {
        std::lock_guard lock(mutex);
        object.reset();
        generator = {};
    }
    void reset() { releaseResource(); }

private:
    std::string name;
    mutable std::mutex mutex;
    std::shared_ptr<T> object;
    Generator generator;
};

} // namespace Media
