// General plug-ins: loading, the host table, menu dispatch and edit callbacks.
#include "plugin/CommonPluginService.h"

#include <dlfcn.h>

#include <cctype>
#include <cstring>
#include <string>

#include "edit/EditLock.h"
#include "edit/EditService.h"
#include "edit/ReadSection.h"
#include "edit/UpdateSection.h"
#include "foundation/EventCommand.h"
#include "foundation/EventService.h"
#include "foundation/Exception.h"
#include "foundation/File.h"
#include "foundation/Log.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "platform/gui/MainLoop.h"
#include "plugin/CallPlugin.h"
#include "plugin/CommonEditSection.h"
#include "plugin/InputService.h"
#include "plugin/OutputService.h"
#include "plugin/PluginProjectFile.h"
#include "plugin/RegistrationFailure.h"
#include "plugin/ScriptModuleService.h"

namespace Plugin {
namespace {

// Loads plug-in libraries, lets each one register menus, handlers, readers and writers through a
// table of plain functions, and later runs the registered callbacks. Table functions carry no
// object, so they find the service through current and the calling plug-in through registering_,
// which registerPlugin sets just before it calls RegisterPlugin. Edit callbacks from menus, edit
// handles and scene changes meet in runInSection, which opens an update section, binds the edit
// functions to it and guards against nesting with insideCallback_. Requests from an edit handle
// first travel to the main thread as an event command. Project load and save handlers run without
// a section and receive the project file table instead.
CommonPluginService* current = nullptr;

constexpr const char* callPlace = "Plugin::CommonPluginService::callEditSection";
constexpr const char* callParamPlace = "Plugin::CommonPluginService::callEditSectionParam";

// The file name of the loaded module holding address: the plug-in text of guard reports.
// The path of the library that holds the code at address; empty when none is known.
std::wstring modulePath(const void* address)
{
    Dl_info found {};
    // dladdr returns 0 when no loaded library holds the address. That case, a null address and a
    // missing file name give an empty path, which moduleFileName then turns into "unknown".
    if (!address || dladdr(address, &found) == 0 || !found.dli_fname || !*found.dli_fname)
        return {};
    return System::toWide(std::string(found.dli_fname));
}

std::wstring moduleFileName(const std::wstring& path)
{
    // For /opt/p/Foo.vtx2 the last slash is at 6, so the text from 7 on, Foo.vtx2, remains.
    // Without a slash, npos + 1 wraps to 0 and the whole text is kept.
    return path.empty() ? L"unknown" : path.substr(path.find_last_of(L'/') + 1);
}

std::wstring textOf(const wchar_t* text) { return text ? text : L""; }

// Handler lists a plug-in may join, owned by its wrapper in the event service.
enum HandlerKind { projectLoad, projectSave, changeScene };

} // namespace

// The edit handle: the plug-in asks for an edit section from any thread.
struct CommonPluginService::EditHandle {
    // Sends run to the main thread and waits. False without running it while an export
    // runs, or when it would wait for itself (asked from inside an edit callback or while
    // the main thread holds the project), or when run reports a failure.
    static bool send(const char* place, const std::function<bool()>& run)
    {
        CommonPluginService* s = current;
        if (!s)
            return false;
        // Checked before the main thread is involved, so a request made during an export returns
        // false at once instead of queueing behind it.
        if (s->services_.output && s->services_.output->isRunning()) {
            System::Log::warn(place, "refused while a file export runs.");
            return false;
        }
        // Only the main thread can wait for itself here: the command has to be run by the very
        // thread that would be blocked on it. A request from another thread skips this check and
        // waits its turn.
        if (Platform::Gui::MainLoop::isMainThread()) {
            auto* edit = System::Singleton<Edit::EditService>::findInstance();
            if (s->insideCallback_ || (edit && edit->editLock().writerInside())) {
                System::Log::error(place,
                    "called from inside an edit callback (or while the project is being edited): refused, it would "
                    "wait for itself.");
                return false;
            }
        }
        Event::EventCommand command;
        // The command carries just the address of this local copy. That works because the send
        // waits for the handler, so the copy outlives its use; a send that returned early would
        // leave the handler with a dangling pointer.
        std::function<bool()> call = run;
        command.data = &call;
        if (!Event::EventService::sendEventCommand(Event::EventCommandType::pluginEditSection, command))
            return false;
        // The handler on the main thread writes 1 only when run returned true. A callback that
        // threw leaves 0, so the plug-in gets false.
        return command.value == 1;
    }

    static bool callEditSection(EDIT_SECTION_CALLBACK callback) noexcept
    {
        return hostCall("Plugin::EditHandle::callEditSection", false, [&] {
            // Refused on the calling thread, before the main thread is asked for anything.
            if (!callback)
                throw System::Exception(callPlace, "callback is null.");
            // The callback is captured by value and runs in the service's own callEditSection on
            // the main thread. What that throws is caught by the command handler set in the
            // constructor, not by this function's caller.
            return send(callPlace, [callback] {
                current->callEditSection(callback);
                return true;
            });
        });
    }
    static bool callEditSectionParam(void* param, EDIT_SECTION_PARAM_CALLBACK callback) noexcept
    {
        return hostCall("Plugin::EditHandle::callEditSectionParam", false, [&] {
            if (!callback)
                throw System::Exception(callParamPlace, "callback is null.");
            // param is passed through untouched; the host neither reads nor frees it. As the call
            // waits, the plug-in may point it at a local variable of its own.
            return send(callParamPlace, [param, callback] {
                current->callEditSectionParam(param, callback);
                return true;
            });
        });
    }
    static void getEditStateInfo(EDIT_STATE_INFO* info, int infoSize) noexcept
    {
        constexpr const char* place = "Plugin::EditHandle::getEditStateInfo";
        hostCall(place, 0, [&] {
            if (!info)
                throw System::Exception(place, "info is null.");
            // Must come before the conversion to size_t below, where -1 would become a huge number
            // and pass as room for the whole struct.
            if (infoSize < 0)
                throw System::Exception(place, "invalid info size.", L"%d", infoSize);
            auto* edit = System::Singleton<Edit::EditService>::findInstance();
            if (!edit)
                throw System::Exception(place, "edit service not available.");
            EDIT_STATE_INFO state {};
            // Asked from inside an edit callback, the main thread already holds the project
            // exclusively: waiting for the shared lock would wait for itself.
            if (Platform::Gui::MainLoop::isMainThread() && edit->editLock().writerInside()) {
                CommonEditSection::fillState(state, edit->currentScene().get());
            } else {
                // The read section holds the shared lock while the snapshot is taken, so the scene
                // cannot change halfway through. It ends before the copy to the plug-in's memory.
                Edit::ReadSection read(*edit);
                CommonEditSection::fillState(state, read.scene().get());
            }
            // The plug-in states how large its struct is, so a shorter one gets only the leading
            // fields: size 8 copies 8 bytes, size 0 copies nothing. A size beyond the host's
            // struct copies sizeof state bytes and leaves the rest of the plug-in's memory as it
            // was.
            std::memcpy(info, &state, std::min<size_t>(size_t(infoSize), sizeof state));
            return 0;
        });
    }
};

// A menu plug-ins add to: its list, and the word its texts and places name it by.
struct CommonPluginService::MenuKind {
    // A pointer to member rather than a reference, so one constant kind serves whichever service
    // instance it is applied to.
    std::vector<MenuEntry> CommonPluginService::*list;
    const char* word;

    // "Plugin::CommonPluginService::registerImportMenu": the host function that adds to it.
    std::string registerPlace() const
    {
        std::string name = word;
        name[0] = char(std::toupper(static_cast<unsigned char>(name[0])));
        return "Plugin::CommonPluginService::register" + name + "Menu";
    }
    // "Plugin::CommonPluginService::importMenuCallback": the shell's command that runs an entry.
    std::string callbackPlace() const { return std::string("Plugin::CommonPluginService::") + word + "MenuCallback"; }
};

// These have static storage, which lets registerMenu take them as template arguments by reference.
// The word appears in log places and error texts, and its first letter is raised for the
// registering function's name.
const CommonPluginService::MenuKind CommonPluginService::importMenu { &CommonPluginService::importMenus_, "import" };
const CommonPluginService::MenuKind CommonPluginService::exportMenu { &CommonPluginService::exportMenus_, "export" };
const CommonPluginService::MenuKind CommonPluginService::editMenu { &CommonPluginService::editMenus_, "edit" };
const CommonPluginService::MenuKind CommonPluginService::layerMenu { &CommonPluginService::layerMenus_, "layer" };
const CommonPluginService::MenuKind CommonPluginService::objectMenu { &CommonPluginService::objectMenus_, "object" };

// The seventeen functions of the host table. Each runs as the plug-in's call into the host:
// nothing it throws reaches the plug-in.
struct CommonPluginService::HostFunctions {
    static CommonPluginService& service(const char* place)
    {
        // Reached when a plug-in calls a table function with no service alive. It is called inside
        // hostCall, so the exception stays on the host's side.
        if (!current)
            throw System::Exception(place, "general plug-in service not available.");
        return *current;
    }

    // Runs body(service, plug-in) as the registering plug-in's call into the host.
    template <class Body> static void whileRegistering(const char* place, Body&& body)
    {
        // The order matters: first the service must exist, then a registration must be open, and
        // only then does body run. A body can therefore rely on a valid plug-in and needs no check
        // of its own for late calls.
        hostCall(place, 0, [&] {
            auto& s = service(place);
            body(s, s.registering(place));
            return 0;
        });
    }

    static void setPluginInformation(const wchar_t* information)
    {
        constexpr const char* place = "Plugin::CommonPluginService::setPluginInformation";
        // A null text becomes an empty one, which replaces the file name set when the plug-in was
        // loaded.
        whileRegistering(
            place, [&](CommonPluginService&, CommonPlugin& plugin) { plugin.setInformation(textOf(information)); });
    }
    // A reader's or writer's table, handed on to its service while the plug-in registers.
    template <auto target, class Table> static void handOver(const char* place, const char* missing, Table* table)
    {
        // target selects the member of Services that receives the table, so readers and writers
        // share this code. A service that is not there is reported with the text in missing.
        whileRegistering(place, [&](CommonPluginService& s, CommonPlugin&) {
            auto* to = s.services_.*target;
            if (!to)
                throw System::Exception(place, missing);
            to->registerPlugin(table);
        });
    }
    static void registerInputPlugin(INPUT_PLUGIN_TABLE* table)
    {
        handOver<&Services::input>(
            "Plugin::CommonPluginService::registerInputPlugin", "input service not available.", table);
    }
    static void registerOutputPlugin(OUTPUT_PLUGIN_TABLE* table)
    {
        handOver<&Services::output>(
            "Plugin::CommonPluginService::registerOutputPlugin", "output service not available.", table);
    }
    static void registerFilterPlugin(FILTER_PLUGIN_TABLE* table)
    {
        constexpr const char* place = "Plugin::CommonPluginService::registerFilterPlugin";
        whileRegistering(place, [&](CommonPluginService& s, CommonPlugin& plugin) {
            if (!s.services_.registerFilter)
                throw System::Exception(place, "filter plug-ins are not available.");
            // The path goes along because the table alone does not tell which library it came
            // from.
            s.services_.registerFilter(table, plugin.path());
        });
    }
    static void registerScriptModule(SCRIPT_MODULE_TABLE* table)
    {
        constexpr const char* place = "Plugin::CommonPluginService::registerScriptModule";
        whileRegistering(place, [&](CommonPluginService& s, CommonPlugin& plugin) {
            if (!s.services_.scriptModules)
                throw System::Exception(place, "script module service not available.");
            if (!table)
                throw System::Exception(place, "script module table is null.");
            s.services_.scriptModules->registerPlugin(*table, plugin.path());
        });
    }
    // The host table holds plain function pointers without room for a menu kind. Making the kind a
    // template argument gives each menu its own function with the signature the table needs.
    template <const MenuKind& kind> static void registerMenu(const wchar_t* name, EDIT_SECTION_CALLBACK callback)
    {
        const std::string place = kind.registerPlace();
        whileRegistering(place.c_str(), [&](CommonPluginService& s, CommonPlugin& plugin) {
            // Checked before the entry is stored, so runMenu can call what it finds in the list
            // without testing for null.
            if (!name || !callback)
                throw System::Exception(place.c_str(), "menu name or callback is null.");
            (s.*kind.list).push_back({ &plugin, name, callback });
            System::Log::info(place.c_str(), L"register %s menu [%ls]", kind.word, name);
        });
    }
    static void registerWindowClient(const wchar_t* name, PLUGIN_NATIVE_WINDOW window)
    {
        constexpr const char* place = "Plugin::CommonPluginService::registerWindowClient";
        whileRegistering(place, [&](CommonPluginService& s, CommonPlugin& plugin) {
            if (!name || !*name || !window)
                throw System::Exception(place, "window client name or window is missing.");
            if (!s.services_.adoptWindow)
                throw System::Exception(place, "plug-in windows are not available.");
            // The plug-in's name gets a prefix to form the identifier: a client called Tools
            // becomes Window.Tools, while the name itself is passed on unchanged.
            WindowClientRequest request { &plugin, name, "Window." + System::toNarrow(name), window };
            System::Log::info(place, L"register window client [%ls]", name);
            s.services_.adoptWindow(request);
        });
    }
    static EDIT_CALL_TABLE* createEditHandle()
    {
        constexpr const char* place = "Plugin::CommonPluginService::createEditHandle";
        return hostCall(place, static_cast<EDIT_CALL_TABLE*>(nullptr), [&] {
            auto& s = service(place);
            // Edit handles can be made only during registration, and the refusal text says so. A
            // handle made then can be used later, since its functions do not call registering.
            CommonPlugin& plugin = s.registering(place, "not create except initialize");
            auto handle = std::make_unique<EDIT_CALL_TABLE>();
            handle->callEditSection = &EditHandle::callEditSection;
            handle->callEditSectionParam = &EditHandle::callEditSectionParam;
            handle->getEditStateInfo = &EditHandle::getEditStateInfo;
            // This links the handle to its plug-in; pluginOfHandle reads it back.
            handle->host_private = &plugin;
            System::Log::info(place, L"create edit handle [%ls]", plugin.path().c_str());
            // The list owns the tables through unique_ptr. When it grows, only the pointers move,
            // so the address returned to the plug-in stays valid.
            s.editHandles_.push_back(std::move(handle));
            return s.editHandles_.back().get();
        });
    }
    // Shared by the project load, project save and scene change handlers. The callback travels as
    // void* and addHandler casts it back according to kind, so kind and the real callback type
    // must agree; a mismatch would not be caught by the compiler.
    static void handler(const char* place, const wchar_t* logFormat, int kind, void* callback)
    {
        hostCall(place, 0, [&] {
            auto& s = service(place);
            CommonPlugin& plugin = s.registering(place);
            if (!callback)
                throw System::Exception(place, "handler callback is null.");
            // addHandler dereferences the event service without a test of its own and depends on
            // this check.
            if (!s.services_.events)
                throw System::Exception(place, "event service not available.");
            s.addHandler(plugin, kind, callback);
            System::Log::info(place, logFormat, plugin.name().c_str());
            return 0;
        });
    }
    static void registerProjectLoadHandler(PROJECT_FILE_CALLBACK callback)
    {
        handler("Plugin::CommonPluginService::registerProjectLoadHandler", L"register project load handler [%ls]",
            projectLoad, reinterpret_cast<void*>(callback));
    }
    static void registerProjectSaveHandler(PROJECT_FILE_CALLBACK callback)
    {
        handler("Plugin::CommonPluginService::registerProjectSaveHandler", L"register project save handler [%ls]",
            projectSave, reinterpret_cast<void*>(callback));
    }
    static void registerChangeSceneHandler(EDIT_SECTION_CALLBACK callback)
    {
        handler("Plugin::CommonPluginService::registerChangeSceneHandler", L"register change scene handler [%ls]",
            changeScene, reinterpret_cast<void*>(callback));
    }
    static void registerConfigMenu(const wchar_t* name, CONFIG_MENU_CALLBACK callback)
    {
        constexpr const char* place = "Plugin::CommonPluginService::registerConfigMenu";
        hostCall(place, 0, [&] {
            auto& s = service(place);
            CommonPlugin& plugin = s.registering(place);
            if (!name || !callback)
                throw System::Exception(place, "menu name or callback is null.");
            s.configMenus_.push_back({ &plugin, name, callback });
            System::Log::info(place, L"register config menu [%ls]", name);
            return 0;
        });
        // Its panes use the latest entry; the list's storage may have moved.
        if (current)
            for (auto& entry : current->configMenus_)
                entry.plugin->config = &entry;
    }
    static void registerClearCacheHandler(EDIT_SECTION_CALLBACK callback)
    {
        constexpr const char* place = "Plugin::CommonPluginService::registerClearCacheHandler";
        hostCall(place, 0, [&] {
            auto& s = service(place);
            CommonPlugin& plugin = s.registering(place);
            if (!callback)
                throw System::Exception(place, "handler callback is null.");
            // The entry type of the menus is reused with a null name, as these handlers have no
            // menu text. Code that reads this list must not use the name.
            s.clearCacheHandlers_.push_back({ &plugin, nullptr, callback });
            System::Log::info(place, L"register cache clear handler [%ls]", plugin.name().c_str());
            return 0;
        });
    }
};

CommonPluginService::CommonPluginService(Services services)
    : services_(std::move(services))
{
    // The entries are filled by position, so their order must match the fields of the host table
    // struct, which plug-ins rely on as well. That is why the menu functions are not grouped
    // together. Swapping two entries of the same signature would compile and send registrations to
    // the wrong list.
    hostTable_ = {
        &HostFunctions::setPluginInformation,
        &HostFunctions::registerInputPlugin,
        &HostFunctions::registerOutputPlugin,
        &HostFunctions::registerFilterPlugin,
        &HostFunctions::registerScriptModule,
        &HostFunctions::registerMenu<importMenu>,
        &HostFunctions::registerMenu<exportMenu>,
        &HostFunctions::registerWindowClient,
        &HostFunctions::createEditHandle,
        &HostFunctions::registerProjectLoadHandler,
        &HostFunctions::registerProjectSaveHandler,
        &HostFunctions::registerMenu<layerMenu>,
        &HostFunctions::registerMenu<objectMenu>,
        &HostFunctions::registerConfigMenu,
        &HostFunctions::registerMenu<editMenu>,
        &HostFunctions::registerClearCacheHandler,
        &HostFunctions::registerChangeSceneHandler,
    };
    // The table keeps the address of stateInfo_, so each bind that refills stateInfo_ shows
    // through the same editSection_. Both must stay at their place for as long as callbacks use
    // them.
    editSection_ = CommonEditSection::table(&stateInfo_);
    projectFile_ = PluginProjectFile::table();
    current = this;
    if (services_.events) {
        // Runs the function whose address send put into the command. The result is set to 0 first,
        // so a throw reads as a failure; the exception ends here and does not travel on through
        // the event service.
        const auto run = [](Event::EventCommand& command) {
            const auto& call = *static_cast<const std::function<bool()>*>(command.data);
            command.value = 0;
            try {
                command.value = call() ? 1 : 0;
            } catch (const std::exception& e) {
                // The plug-in's caller learns of it by the false result; the user by the box.
                System::Log::error(callPlace, "%s", e.what());
                if (current && current->services_.showError)
                    current->services_.showError(e.what());
            }
        };
        services_.events->setCommandHandler(Event::EventCommandType::pluginEditSection, run);
        services_.events->setCommandHandler(Event::EventCommandType::pluginEditSectionParam, run);
    }
}

CommonPluginService::~CommonPluginService()
{
    // The command handlers go first, so no request from an edit handle starts a callback while the
    // plug-ins are being unloaded.
    if (services_.events) {
        services_.events->setCommandHandler(Event::EventCommandType::pluginEditSection, nullptr);
        services_.events->setCommandHandler(Event::EventCommandType::pluginEditSectionParam, nullptr);
    }
    // Newest first, as they were loaded.
    while (!plugins_.empty())
        plugins_.pop_back();
    // Cleared after the plug-ins are gone, because their shutdown code may still call host
    // functions that look the service up here. The comparison leaves the pointer alone if another
    // instance has taken it over.
    if (current == this)
        current = nullptr;
}

CommonPluginService* CommonPluginService::instance() { return current; }

// Gives the plug-in that createEditHandle stored in the handle, or null for a pointer that is not
// one of the service's own handles.
const CommonPlugin* CommonPluginService::pluginOfHandle(const EDIT_CALL_TABLE* handle) const
{
    // Compared by address before anything is read: the plug-in may pass anything.
    for (const auto& own : editHandles_)
        if (own.get() == handle)
            return static_cast<const CommonPlugin*>(own->host_private);
    return nullptr;
}

void CommonPluginService::scan(const std::wstring& folder, const std::function<bool(const std::wstring& name)>& trusted)
{
    // Files load in the order findFiles returns them, which also sets the order of menu entries. A
    // file that fails to load is reported by registerPlugin and does not stop the others.
    for (const auto& file : System::File::findFiles(folder + L"/*.vtx2", folder)) {
        const std::wstring name = file.path.substr(file.path.find_last_of(L'/') + 1);
        // The predicate sees the file name with its extension but no folder. An empty predicate
        // lets every file through.
        if (!trusted || trusted(name))
            registerPlugin(file.path);
    }
    // Comes after the last file, since a plug-in can register only while registration is open.
    closeRegistration();
}

bool CommonPluginService::registerPlugin(const std::wstring& path)
{
    constexpr const char* place = "Plugin::CommonPluginService::registerPlugin";
    try {
        // Loading happens in this constructor. If it throws, nothing has been added to the lists
        // and registering_ is unchanged.
        auto plugin = std::make_shared<CommonPlugin>(path, services_.events);
        System::Log::info(place, L"register common plugin [%ls]", path.c_str());
        // The plug-in joins the owning list before RegisterPlugin runs. Menu entries and handlers
        // keep raw pointers to it, and these must stay valid even if the call registers something
        // and then fails.
        plugins_.push_back(plugin);
        // Must be set before the call below: it is how the table functions know whose registration
        // they are serving.
        registering_ = plugin.get();
        auto proc = reinterpret_cast<REGISTER_PLUGIN_FUNC>(plugin->module().find("RegisterPlugin", place));
        callPlugin<void>(
            [&] { proc(&hostTable_); }, "(void(*)(HOST_APP_TABLE*))proc", place, path.c_str(), path.c_str());
        return true;
    } catch (const std::exception& e) {
        // A failure ends here as a log line, a message to the user and a false result, so the
        // caller can go on with the next plug-in.
        const std::string text = registrationFailureText("common", e);
        System::Log::error(place, "%s", text.c_str());
        if (services_.showError)
            services_.showError(text);
        return false;
    }
}

CommonPlugin& CommonPluginService::registering(const char* place, const char* refusal)
{
    // Refuses both a call after registration has closed and one made before a first plug-in was
    // loaded. Table functions that go through here thus turn a late call into an exception instead
    // of a new entry.
    if (registrationClosed_ || !registering_)
        throw System::Exception(place, refusal);
    return *registering_;
}

void CommonPluginService::runInSection(
    const std::function<void()>& call, const void* address, const char* label, const char* place)
{
    auto* edit = System::Singleton<Edit::EditService>::findInstance();
    if (!edit)
        throw System::Exception(place, "edit service not available.");
    // Tested before the update section is opened, since a second section inside a running callback
    // would replace the binding the outer callback is still using.
    if (insideCallback_)
        throw System::Exception(place, "an edit callback is already running.");
    // The module is worked out from the callback's address, because callers pass a bare function
    // and not a plug-in. The short name goes to the log lines and the full path to the call guard.
    const std::wstring file = modulePath(address);
    const std::wstring module = moduleFileName(file);
    std::exception_ptr error;
    {
        Edit::UpdateSection section(*edit);
        // Changes made by one callback fall into a single undo step.
        section.beginUndoStep();
        // Needs the open section: it fills stateInfo_ from that section's scene, and the plug-in
        // reads this through editSection_.
        CommonEditSection::bind(section, stateInfo_, module);
        insideCallback_ = true;
        try {
            callPlugin<void>(call, label, place, module.c_str(), file.c_str());
        } catch (...) {
            // Kept instead of passed on, so that the flag is reset and the functions are unbound
            // after a failure too. A flag left set would make later callbacks be refused.
            error = std::current_exception();
        }
        insideCallback_ = false;
        CommonEditSection::unbind();
    }
    // Rethrown outside the block, when the update section has ended. A caller that shows a message
    // box therefore does not do so while the project is held.
    if (error)
        std::rethrow_exception(error);
}

void CommonPluginService::callEditSection(EDIT_SECTION_CALLBACK callback)
{
    runInSection([&] { callback(&editSection_); }, reinterpret_cast<const void*>(callback), "callback", callPlace);
}

void CommonPluginService::callEditSectionParam(void* param, EDIT_SECTION_PARAM_CALLBACK callback)
{
    runInSection([&] { callback(param, &editSection_); }, reinterpret_cast<const void*>(callback), "params->callback",
        callParamPlace);
}

void CommonPluginService::runMenu(const MenuKind& kind, int index)
{
    const std::vector<MenuEntry>& list = this->*kind.list;
    // The valid range is 0 to size - 1: with two entries, 0 and 1 run, while -1 and 2 throw, as
    // does every index when the list is empty.
    if (index < 0 || size_t(index) >= list.size())
        throw System::Exception(
            kind.callbackPlace().c_str(), ("not found " + std::string(kind.word) + " menu.").c_str());
    callEditSection(list[size_t(index)].callback);
}

void CommonPluginService::importMenuCallback(int index) { runMenu(importMenu, index); }

void CommonPluginService::exportMenuCallback(int index) { runMenu(exportMenu, index); }

void CommonPluginService::editMenuCallback(int index) { runMenu(editMenu, index); }

void CommonPluginService::layerMenuCallback(int index) { runMenu(layerMenu, index); }

void CommonPluginService::objectMenuCallback(int index) { runMenu(objectMenu, index); }

void CommonPluginService::configMenuCallback(int index)
{
    if (index < 0 || size_t(index) >= configMenus_.size())
        throw System::Exception("Plugin::CommonPluginService::configMenuCallback", "not found config menu.");
    const CommonPlugin::ConfigEntry& entry = configMenus_[size_t(index)];
    // A settings callback gets no edit section. It receives the main window, or 0 when the host
    // supplies none, and the handle of its own library.
    entry.callback(services_.mainWindow ? services_.mainWindow() : 0, entry.plugin->module().handle());
}

void CommonPluginService::runClearCacheHandlers()
{
    // Returns before a section is opened, so that clearing the cache without handlers does not
    // begin an undo step.
    if (clearCacheHandlers_.empty())
        return;
    auto* edit = System::Singleton<Edit::EditService>::findInstance();
    if (!edit)
        return;
    // One section and one undo step cover all the handlers, unlike runInSection, which opens a
    // section for each callback.
    Edit::UpdateSection section(*edit);
    section.beginUndoStep();
    for (const MenuEntry& entry : clearCacheHandlers_) {
        const std::wstring file = modulePath(reinterpret_cast<const void*>(entry.callback));
        const std::wstring module = moduleFileName(file);
        // Bound again for each handler: the log lines need its module name, and the state snapshot
        // must include what the previous handler changed.
        CommonEditSection::bind(section, stateInfo_, module);
        insideCallback_ = true;
        try {
            callPlugin<void>(
                [&] { entry.callback(&editSection_); }, "callback", callPlace, module.c_str(), file.c_str());
        } catch (...) {
            insideCallback_ = false;
            CommonEditSection::unbind();
            // The first handler that throws ends the run, and those after it are not called. The
            // flag and the binding are undone by hand before the exception leaves.
            throw;
        }
        insideCallback_ = false;
    }
    CommonEditSection::unbind();
}

// Turns a registered callback into an event listener. The plug-in is the key under which it is
// added, and the plug-in's destructor removes its listeners by that key, so the captured owner is
// not used after it is gone.
void CommonPluginService::addHandler(CommonPlugin& plugin, int kind, void* callback)
{
    Event::EventService& events = *services_.events;
    CommonPlugin* owner = &plugin;
    const auto report = [](const std::exception& e) {
        if (current && current->services_.showError)
            current->services_.showError(e.what());
    };
    if (kind == changeScene) {
        auto function = reinterpret_cast<EDIT_SECTION_CALLBACK>(callback);
        // The scene change listener goes through callEditSection and so gets an update section and
        // an undo step of its own.
        events.sceneSettings.add(owner, [function, report](int) {
            // A handler whose own section changes the scene (set_tempo_grid) would call
            // itself again without end: the change it makes is not passed back to it.
            static bool running = false;
            // The flag is static and thus shared by the listeners created here: while one scene
            // change handler runs, a nested change enters none of them.
            if (!current || running)
                return;
            running = true;
            try {
                current->callEditSection(function);
            } catch (const std::exception& e) {
                // Reported here so that the flag is reset below and the remaining listeners still
                // get the event.
                report(e);
            }
            running = false;
        });
        return;
    }
    // Scene changes have returned by now, so what is left is a load or, for other kinds, a save.
    auto function = reinterpret_cast<PROJECT_FILE_CALLBACK>(callback);
    const bool load = kind == projectLoad;
    const char* label = load ? "funcProjectLoad" : "funcProjectSave";
    const char* place = load ? "Plugin::CommonPlugin::registerProjectLoadHandler::<lambda>"
                             : "Plugin::CommonPlugin::registerProjectSaveHandler::<lambda>";
    auto listener = [owner, function, label, place, report] {
        if (!current)
            return;
        // Must precede the call: the project file functions take no plug-in argument and work for
        // the one named here. With two plug-ins listening, each sets its own name just before its
        // turn.
        PluginProjectFile::setCurrentPlugin(System::toNarrow(owner->name()));
        try {
            callPlugin<void>(
                [&] { function(&current->projectFile_); }, label, place, owner->name().c_str(), owner->path().c_str());
        } catch (const std::exception& e) {
            // The load or save itself goes on.
            report(e);
        }
    };
    // Load handlers are told once the project has loaded. Save handlers are told while it is being
    // saved, when what they store can still become part of the file.
    if (load)
        events.projectLoaded.add(owner, listener);
    else
        events.projectSaving.add(owner, listener);
}

} // namespace Plugin
