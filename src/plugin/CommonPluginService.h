// The service of general plug-ins: loads them at start-up, hands them the host table,
// keeps what they registered (menu entries, handlers, edit handles, panes) and runs
// their edit callbacks inside edit sections on the main thread.
//
// No exception ever crosses into plug-in code: a host function the plug-in calls that
// fails (a registration after start-up, a bad argument, an error of the edit model)
// writes one line to the log and answers with the value its C signature allows.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "plugin/CommonPlugin.h"
#include "plugin/sdk/general.h"

namespace Event {
class EventService;
}

namespace Plugin {

class InputService;
class OutputService;
class ScriptModuleService;

class CommonPluginService {
public:
    // A menu entry: the plug-in's own name string and callback.
    struct MenuEntry {
        CommonPlugin* plugin = nullptr;
        const wchar_t* name = nullptr;
        EDIT_SECTION_CALLBACK callback = nullptr;
    };
    // A window a plug-in hands over to be shown as a pane.
    struct WindowClientRequest {
        CommonPlugin* plugin = nullptr;
        std::wstring name; // the pane's title
        std::string settingsKey; // "Window." and the name: where the pane's placement is kept
        PLUGIN_NATIVE_WINDOW window = 0;
    };
    // The timeline's geometry and view, from the pane layer; empty members answer
    // "not on the timeline" and change nothing.
    struct Timeline {
        // The layer and frame under a point: the timeline's last mouse position (screen
        // false) or a point in screen coordinates. False when it lies outside the layer area.
        std::function<bool(bool screen, int x, int y, int& layer, int& frame)> layerFrameAt;
        std::function<void(int layer, int frame)> scrollTo;
        std::function<void(int start, int end)> selectFrameRange;
        // The number of frames and layers the timeline shows.
        std::function<void(int& frames, int& layers)> visible;
    };
    // What the service reaches in the layers around it. Every member may be empty.
    struct Services {
        Event::EventService* events = nullptr;
        InputService* input = nullptr;
        OutputService* output = nullptr;
        ScriptModuleService* scriptModules = nullptr;
        // Filter plug-in tables of a general plug-in (path: the general plug-in's file).
        std::function<void(FILTER_PLUGIN_TABLE* table, const std::wstring& path)> registerFilter;
        // The error dialog of a plug-in that could not be registered or whose callback failed.
        std::function<void(const std::string& text)> showError;
        // Builds the pane of a plug-in's window (main thread, at once).
        std::function<void(const WindowClientRequest& request)> adoptWindow;
        // Whether a file can become an object, by its name alone.
        std::function<bool(const std::wstring& file)> isObjectFile;
        // The main window's native window, handed to settings callbacks.
        std::function<PLUGIN_NATIVE_WINDOW()> mainWindow;
        Timeline timeline;
    };

    // The one service of the process: the host table's C functions reach it.
    explicit CommonPluginService(Services services);
    ~CommonPluginService();
    CommonPluginService(const CommonPluginService&) = delete;
    CommonPluginService& operator=(const CommonPluginService&) = delete;
    static CommonPluginService* instance();

    // Registers every "*.vtx2" file of folder that trusted accepts (file name without
    // folder), then closes the registration.
    void scan(const std::wstring& folder, const std::function<bool(const std::wstring& name)>& trusted);
    // Loads one library and runs its RegisterPlugin. A failure is shown (showError) and
    // false returned; what the plug-in registered before it failed stays.
    bool registerPlugin(const std::wstring& path);
    // From now on every host-table function refuses.
    void closeRegistration() { registrationClosed_ = true; }

    // Runs callback on the main thread inside one update section of the edit service:
    // one undo step. An error of the callback (an exception leaving it) is thrown as the
    // guard's exception after the section has closed.
    void callEditSection(EDIT_SECTION_CALLBACK callback);
    void callEditSectionParam(void* param, EDIT_SECTION_PARAM_CALLBACK callback);

    // Menu commands of the shell: the index-th entry of a list. A stale index throws
    // "not found … menu.".
    void importMenuCallback(int index);
    void exportMenuCallback(int index);
    void editMenuCallback(int index);
    void layerMenuCallback(int index);
    void objectMenuCallback(int index);
    // A settings entry: its callback, directly on the main thread (no section, no guard).
    void configMenuCallback(int index);
    // The clear-cache handlers, in one edit section, after the caches were emptied.
    void runClearCacheHandlers();

    const std::vector<std::shared_ptr<CommonPlugin>>& plugins() const { return plugins_; }
    const std::vector<MenuEntry>& importMenus() const { return importMenus_; }
    const std::vector<MenuEntry>& exportMenus() const { return exportMenus_; }
    const std::vector<MenuEntry>& editMenus() const { return editMenus_; }
    const std::vector<MenuEntry>& layerMenus() const { return layerMenus_; }
    const std::vector<MenuEntry>& objectMenus() const { return objectMenus_; }
    const std::vector<CommonPlugin::ConfigEntry>& configMenus() const { return configMenus_; }
    Services& services() { return services_; }

    // The plug-in that made an edit handle; null for anything else.
    const CommonPlugin* pluginOfHandle(const EDIT_CALL_TABLE* handle) const;

    PROJECT_FILE* projectFile() { return &projectFile_; }

private:
    struct HostFunctions;
    struct EditHandle;

    // The plug-in being registered; throws "not register except initialize" once closed.
    CommonPlugin& registering(const char* place, const char* refusal = "not register except initialize");
    // The five menus plug-ins add to.
    struct MenuKind;
    static const MenuKind importMenu, exportMenu, editMenu, layerMenu, objectMenu;
    void runMenu(const MenuKind& kind, int index);
    void addHandler(CommonPlugin& plugin, int kind, void* callback);
    void runInSection(const std::function<void()>& call, const void* address, const char* label, const char* place);

    Services services_;
    HOST_APP_TABLE hostTable_ {};
    EDIT_STATE_INFO stateInfo_ {};
    EDIT_SECTION editSection_ {};
    PROJECT_FILE projectFile_ {};
    std::vector<std::shared_ptr<CommonPlugin>> plugins_;
    bool registrationClosed_ = false;
    bool insideCallback_ = false;
    CommonPlugin* registering_ = nullptr;
    std::vector<MenuEntry> importMenus_, exportMenus_, editMenus_, layerMenus_, objectMenus_;
    std::vector<CommonPlugin::ConfigEntry> configMenus_;
    std::vector<MenuEntry> clearCacheHandlers_;
    std::vector<std::unique_ptr<EDIT_CALL_TABLE>> editHandles_;
};

} // namespace Plugin
