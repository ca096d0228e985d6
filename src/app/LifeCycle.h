// The program's services as a list of named steps, started in order and released in
// exactly the reverse order: also when a start fails half-way, and also when a release
// fails (the others are still released).
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace App {

class LifeCycle {
public:
    // Runs before each step starts; a test makes a step fail by throwing here.
    using StepWatch = std::function<void(const std::string& name)>;
    // Runs when a step throws, before the steps already started are released: the
    // failure can still be shown through them (a box needs the desktop application).
    using FailureWatch = std::function<void(const std::exception& failure)>;

    void add(std::string name, std::function<void()> start, std::function<void()> release = {});
    void setStepWatch(StepWatch watch) { watch_ = std::move(watch); }
    // Runs before each step is released.
    void setReleaseWatch(StepWatch watch) { releaseWatch_ = std::move(watch); }
    void setFailureWatch(FailureWatch watch) { failureWatch_ = std::move(watch); }

    // Starts each step in order, logging its name. A step that throws: the failure watch
    // sees it, the steps already started are released newest first, then the exception
    // goes on to the caller.
    void start();
    // Releases the started steps newest first, logging each. A release that throws does
    // not stop the others; the first such exception is rethrown at the end.
    void release();

    std::vector<std::string> names() const;

private:
    struct Step {
        std::string name;
        std::function<void()> start;
        std::function<void()> release;
    };
    std::vector<Step> steps_;
    size_t started_ = 0;
    StepWatch watch_;
    StepWatch releaseWatch_;
    FailureWatch failureWatch_;
};

} // namespace App
