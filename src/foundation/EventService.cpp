// Event::EventService: listener lists and the main thread's command dispatcher.
#include "foundation/EventService.h"

#include "foundation/Clipboard.h"
#include "foundation/Log.h"
#include "foundation/Singleton.h"
#include "platform/gui/MainLoop.h"

namespace Event {
namespace {
// An exception_ptr can only be read by rethrowing it. The returned text belongs to the exception
// object, so use it only while the caller still holds the pointer. A null pointer or a type
// outside std::exception gives the fixed text.
const char* exceptionText(const std::exception_ptr& exception)
{
    try {
        if (exception)
            std::rethrow_exception(exception);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
    }
    return "unknown exception.";
}
} // namespace

// removeInstance() reaches the lists only through this array, so a new list must be added here and
// counted in listCount, or its callbacks would outlive their owners.
EventService::EventService()
    : lists_ { &currentFrame, &visibleRange, &selectedRange, &focusObject, &selectedLayer, &sectionShown,
        &sceneSettings, &frameReady, &levelReady, &loadFinished, &objectChanged, &layerChanged, &selectionChanged,
        &bookmarksChanged, &playbackChanged, &applicationBegin, &applicationEnd, &projectLoaded, &projectSaving }
{
}

void EventService::removeInstance(const void* owner)
{
    // In a list that is being notified this only marks the entries; they are erased when its
    // outermost notify() ends.
    for (auto* list : lists_)
        list->remove(owner);
}

void EventService::setCommandHandler(int code, CommandHandler handler)
{
    // The code indexes handlers_, so one out of range is ignored.
    if (code >= 0 && code < EventCommandType::count)
        handlers_[code] = std::move(handler);
}

void EventService::processEventCommandMessage(int code, EventCommand& command)
{
    namespace Type = EventCommandType;
    const int frame = static_cast<int>(command.value);
    switch (code) {
    case Type::previewFrame:
        // The first argument is the pane: code 2 with value 120 becomes frameReady(2, 120).
        frameReady.notify(1, frame);
        return;
    case Type::previewLevel:
        levelReady.notify(1, frame);
        return;
    case Type::scenePreviewFrame:
        frameReady.notify(2, frame);
        return;
    case Type::scenePreviewLevel:
        levelReady.notify(2, frame);
        return;
    case Type::loadFinished:
        loadFinished.notify();
        return;
    case Type::rethrowException:
        if (command.exception) {
            // Taken out first, so the command no longer carries the exception while the stack
            // unwinds.
            auto exception = std::move(command.exception);
            command.exception = nullptr;
            std::rethrow_exception(exception);
        }
        return;
    case Type::clipboardImage:
        if (command.data)
            System::Clipboard::setImage(*static_cast<const System::Clipboard::Image*>(command.data));
        return;
    case Type::pluginEditSection:
    case Type::pluginEditSectionParam:
    case Type::showException:
    case Type::showError:
    case Type::relayout:
    case Type::outputFinished:
        // Calling an empty std::function would throw. Without a handler, the two error commands
        // log their text so that it is not lost.
        if (handlers_[code]) {
            handlers_[code](command);
        } else if (code == Type::showException) {
            System::Log::warn("Event::EventService::processEventCommandMessage",
                "no handler for EventCommandType %d.\n%s", code, exceptionText(command.exception));
        } else if (code == Type::showError) {
            System::Log::warn("Event::EventService::processEventCommandMessage",
                L"no handler for EventCommandType %d.\n%ls", code, command.text.c_str());
        } else {
            System::Log::warn(
                "Event::EventService::processEventCommandMessage", "no handler for EventCommandType %d.", code);
        }
        return;
    default:
        System::Log::warn("Event::EventService::processEventCommandMessage", "unknown EventCommandType.");
        return;
    }
}

void EventService::dispatch(int code, EventCommand& command)
{
    // The service is looked up when the command runs, not when it is queued, so a command may
    // outlast the service it was posted under.
    if (auto* service = System::Singleton<EventService>::findInstance()) {
        service->processEventCommandMessage(code, command);
    } else if (code == EventCommandType::rethrowException && command.exception) {
        // Without a service a worker's exception must still end the loop.
        std::rethrow_exception(command.exception);
    } else {
        System::Log::warn(
            "Event::EventService::processEventCommandMessage", "no event service for EventCommandType %d.", code);
    }
}

void EventService::postEventCommand(int code, EventCommand command)
{
    // The closure owns the command because the caller has moved on by the time it runs; it is
    // mutable because handlers may change the command.
    Platform::Gui::MainLoop::post([code, command = std::move(command)]() mutable { dispatch(code, command); });
}

bool EventService::sendEventCommand(int code, EventCommand& command)
{
    // Capturing by reference works only because send() waits. It also lets the sender see what a
    // handler wrote into the command.
    return Platform::Gui::MainLoop::send([code, &command] { dispatch(code, command); });
}

} // namespace Event
