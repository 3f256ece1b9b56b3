#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "state/SaveHost.h"
#include "state/SaveText.h"
#include "state/SavedState.h"

namespace kolvaro {

struct Platform;
class ServiceSettings;


// The save keeper: the player's progress in one file of the app's private
// storage, one user record per player identity that has played here (the
// device "device" and each Facebook id) and the identity current at the last
// save. It reads and writes the game's state objects directly.
//
// The file is a 2-byte big-endian length and that many bytes of JSON text.
// It is replaced atomically; a file that cannot be parsed is moved aside
// before anything overwrites it, and one that cannot be read at all is never
// written over in that run.
class DeviceData {
public:
    static constexpr const char* kFileName = "quirvaneTest.dat";
    static constexpr size_t kMaxText = 65535;
    // What the invited names and granted request ids give way to.
    static constexpr size_t kTextBudget = 60000;

    DeviceData(Platform& platform, const SavedState& state, const ServiceSettings& settings, SaveHost& host);

    // Reads the file: `onLoad` at start-up (the identity of the last save
    // becomes current), false after a Facebook login.
    void load(bool onLoad);
    // Writes the game's state into the current identity's records, giving the
    // device records to a new identity first, and replaces the file.
    void save();
    // Whether the save holds a record of the identity.
    bool hasRecord(const std::string& identity) const;
    // Appends a fresh device record.
    void createNewUser();
    // Hands the offline queue the save file brought to the new connection:
    // only its complete result and payment frames.
    void restoreQueue();
    // Profile answer: a new id becomes the identity, reconnects and loads.
    void showInfo(const nlohmann::json& info);

    // The file as written: the count, then the text. Nothing when the text is too long.
    static std::optional<std::string> encodeFile(const std::string& text);
    // The JSON text of a file, or the reason it cannot be read.
    static std::optional<std::string> decodeFile(const std::string& bytes, std::string& problem);

private:
    void applyRecords();
    void markDamaged(const std::string& problem);
    void keepOffUnreadable(const std::string& error);
    size_t writeProgress(std::vector<nlohmann::json>& records, const std::string& identity) const;
    void giveWay(const FittedText& fitted, const nlohmann::json& played);
    std::string queueText() const;

    Platform& platform_;
    SavedState state_;
    const ServiceSettings& settings_;
    SaveHost& host_;
    std::optional<std::string> lastIdentity_;  // the identity the records were last loaded or saved under
    bool unreadable_ = false;                  // the file exists but could not be read: hands off it
};

}  // namespace kolvaro
