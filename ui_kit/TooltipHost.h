#pragma once

#include "ui_kit/GlassTooltip.h"
#include "ui_kit/SharedSettingsFile.h"

#include <functional>
#include <memory>

namespace tamble4::ui
{
/** Owned by an editor: shows glass tooltips inside it while they are switched on, and adds the
    OPTIONS items ("Show tooltips", "Check for updates") and the shortcut-guide item to the
    editor's options menu. Both options live in the shared settings file.

    The menu items act only while the editor that built the menu still exists. "Show tooltips"
    toggles the state found when it is picked, so a menu left open across a change acts on the
    current state rather than on the tick it shows. Message thread only. */
class TooltipHost
{
public:
    explicit TooltipHost (juce::Component& owner);
    ~TooltipHost();

    void setTooltipsEnabled (bool enabled);
    bool areTooltipsEnabled() const noexcept { return window != nullptr; }

    /** Appends the "OPTIONS" header, "Show tooltips" and "Check for updates". */
    void addOptionsSection (juce::PopupMenu& menu);

    /** Appends "Keyboard shortcuts…", which calls onShow when picked. */
    void addShortcutsItem (juce::PopupMenu& menu, std::function<void()> onShow);

    const std::shared_ptr<detail::SharedSettingsFile>& getSettings() const noexcept { return settings; }

private:
    /** An item action that runs only while both the owner and this host still exist. */
    std::function<void()> guarded (std::function<void (TooltipHost&)> action);

    juce::Component* owner;
    const int delayMs = 700;
    std::shared_ptr<detail::SharedSettingsFile> settings;
    std::unique_ptr<GlassTooltipWindow> window;
    std::shared_ptr<TooltipHost*> self;

    JUCE_DECLARE_NON_COPYABLE (TooltipHost)
};
} // namespace tamble4::ui
