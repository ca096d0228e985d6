// A menu entry the user can relabel, reorder or hide: its name and the three user
// settings kept in its own section of the main settings store.
#pragma once

#include <string>

#include "foundation/Config.h"

namespace Menu {

class MenuDefineBase {
public:
    // The section is "<prefix>.<name in UTF-8>"; the settings default to the given label,
    // order and visibility and are loaded from the main settings store at once.
    MenuDefineBase(const char* prefix, const std::wstring& name, int order, const std::wstring& label, bool visible);
    // Saves the settings back, so that every definition's section is in the main
    // settings file after shut-down.
    virtual ~MenuDefineBase();
    MenuDefineBase(const MenuDefineBase&) = delete;
    MenuDefineBase& operator=(const MenuDefineBase&) = delete;

    virtual std::wstring getName() const = 0;
    virtual std::wstring getDisplayName() const { return getName(); }

    const std::string sectionName;

protected:
    System::Config::Group settings;

public:
    System::Config::String label;
    System::Config::Int order;
    System::Config::Int hide;

protected:
    // Reads the settings group from the main settings store again (after a subclass
    // added parameters or changed defaults); missing or malformed values give the defaults.
    void loadSettings();
    // Writes the settings group to the main settings store, once. A subclass that adds
    // parameters to the group calls it from its own destructor, while they still exist.
    void saveSettings();

private:
    bool saved_ = false;
};

} // namespace Menu
