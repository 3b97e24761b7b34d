/*
 * Owns the tooltip window for one editor and fills the editor's options menu with items that write
 * the shared settings. The window exists only while tooltips are on, so its presence is the on
 * state. Menu callbacks pass through guarded, which holds a safe pointer to the owner and a weak
 * pointer to a shared box holding this host. When the host is destroyed the box goes with it, and
 * callbacks still pending do nothing.
 */
#include "ui_kit/TooltipHost.h"

namespace tamble4::ui
{
TooltipHost::TooltipHost (juce::Component& ownerComponent) :
    owner (&ownerComponent),
    settings (detail::SharedSettingsFile::getInstance()),
    self (std::make_shared<TooltipHost*> (this))
{
}

TooltipHost::~TooltipHost() = default;

void TooltipHost::setTooltipsEnabled (bool enabled)
{
    // Enabling twice keeps the one window, and disabling destroys it.
    if (! enabled)
        window.reset();
    else if (window == nullptr)
        window = std::make_unique<GlassTooltipWindow> (owner, delayMs);
}

std::function<void()> TooltipHost::guarded (std::function<void (TooltipHost&)> action)
{
    return [ownerStillThere = juce::Component::SafePointer<juce::Component> (owner),
            host = std::weak_ptr<TooltipHost*> (self),
            action = std::move (action)]
    {
        if (ownerStillThere == nullptr)
            return;

        if (const auto live = host.lock())
            action (**live);
    };
}

void TooltipHost::addOptionsSection (juce::PopupMenu& menu)
{
    menu.addSectionHeader ("OPTIONS");

    menu.addItem ("Show tooltips",
                  true,
                  areTooltipsEnabled(),
                  guarded ([] (TooltipHost& host)
                           {
                               const auto showTips = ! host.areTooltipsEnabled();
                               detail::setSharedValue (*host.settings, detail::settingsKeys::showTooltips, showTips);
                               host.setTooltipsEnabled (showTips); }));

    // This value is read once while the menu is built, so picking the item writes the opposite of
    // the shown tick, not of the live setting.
    const auto checkShown = detail::getSharedBool (settings, detail::settingsKeys::checkForUpdates);
    menu.addItem ("Check for updates",
                  true,
                  checkShown,
                  guarded ([checkShown] (TooltipHost& host)
                           { detail::setSharedValue (*host.settings, detail::settingsKeys::checkForUpdates, ! checkShown); }));
}

void TooltipHost::addShortcutsItem (juce::PopupMenu& menu, std::function<void()> onShow)
{
    menu.addItem (juce::String::fromUTF8 ("Keyboard shortcuts\xe2\x80\xa6"),
                  true,
                  false,
                  guarded ([onShow = std::move (onShow)] (TooltipHost&)
                           {
                               if (onShow)
                                   onShow(); }));
}
} // namespace tamble4::ui
