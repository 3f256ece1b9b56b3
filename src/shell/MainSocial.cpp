// The root's answers to the social windows: the login reward and the two request dialogs.
#include "platform/Platform.h"
#include "shell/Main.h"
#include "social/FriendsBox.h"
#include "social/GiftRules.h"
#include "ui/WindowPlaceholders.h"

namespace kolvaro {

// Both dialog callbacks go back to full screen first, whatever the result, and return early unless
// the type is "finished". Past that point they change fields that the save record holds: the
// present date or the invited names.
void Main::addFreeStuff() { evacuatorStuff += 5; }

void Main::presentDialogCallback(const std::string& dialogType, const std::vector<std::string>&) {
    fullScreen();
    if (levelMenu) levelMenu->updateInvitableFriends();
    if (dialogType != "finished") return;
    LocalDate today = platform_.clock->localDate();
    // The record's invite member is left as it was.
    presentDate.fullYear = today.year;
    presentDate.month = today.month;
    presentDate.date = today.day;
    if (friendsBox) friendsBox->updateFriendsWindow();
}

void Main::inviteDialogCallback(const std::string& dialogType, const std::vector<std::string>& names) {
    fullScreen();
    if (dialogType != "finished") return;
    addInvitedNames(invitedFriendsArray, names);
    if (levelMenu) levelMenu->updateInvitableFriends();
}

}  // namespace kolvaro
