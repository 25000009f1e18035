/*
 * Moves saved records between files and JSON objects for the loadData and saveData templates. A
 * read yields either a JSON object or false, and a file that exists but is unusable goes through
 * keepBrokenFile before false is returned. A failed write ends in DataGateway's warning instead of
 * an error to the caller, so saving code needs no check of its own.
 */
#include "data/DataManager.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include "data/DataGateway.h"
#include "platform/engine/DataFolder.h"
#include "platform/engine/FileRead.h"
#include "platform/engine/JsonNumber.h"
#include "platform/engine/Log.h"

namespace fs = std::filesystem;

bool DataManager::readDocument(const std::string& path, nlohmann::ordered_json& doc) {
    std::string text;
    const engine::FileRead read = engine::readFile(path, engine::FileKind::Save, text);
    // No file is the ordinary case for a new player, so nothing is logged or moved.
    if (read.status == engine::ReadStatus::Missing) return false;
    if (!read.ok()) {
        keepBrokenFile(path, read.problem);
        return false;
    }
    // With exceptions off, bad text gives a discarded value, which the next check turns into a
    // kept file.
    doc = nlohmann::ordered_json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        keepBrokenFile(path, "not valid JSON");
        return false;
    }
    // A file holding [1] is valid JSON but has no named members: it would load as plain defaults,
    // and the next save would replace it.
    if (!doc.is_object()) {
        keepBrokenFile(path, "not a JSON object");
        return false;
    }
    return true;
}

void DataManager::writeDocument(const std::string& path, const nlohmann::ordered_json& doc) {
    // writeFileAtomically logs the failure itself; the record in memory stays as it is.
    if (!engine::writeFileAtomically(path, doc.dump(2) + "\n"))
        DataGateway::warnProgressNotSaved(path + " cannot be written");
}

void DataManager::removeFile(const std::string& path) {
    // With an error code, remove does not throw, and the code stays clear when there was nothing
    // to delete.
    std::error_code ec;
    fs::remove(path, ec);
    if (ec) engine::Log::warning("Cannot delete " + path + ": " + ec.message());
}

void DataManager::keepBrokenFile(const std::string& path, const std::string& problem) {
    std::string error;
    const std::string aside = engine::moveAside(path, error);
    if (aside.empty()) {
        engine::Log::warning("Saved file " + path + " cannot be read (" + problem + ") and cannot be moved aside (" +
                             error + "); using the defaults");
        return;
    }
    engine::Log::warning("Saved file " + path + " cannot be read (" + problem + "); kept it as " + aside +
                         " and using the defaults");
}

void DataManager::clampField(const char* name, int& value, int lowest, int highest, LoadNotes& notes) {
    // std::clamp needs lowest <= highest. For example, 9 within 1 to 6 gives 6 and one note, while
    // 4 returns below without a note.
    const int clamped = std::clamp(value, lowest, highest);
    if (clamped == value) return;
    notes.push_back("field \"" + std::string(name) + "\" was " + std::to_string(value) + ", loaded as " +
                    std::to_string(clamped));
    value = clamped;
}

void DataManager::reportClamped(const std::string& path, const std::string& note) {
    engine::Log::warning("Saved file " + path + ": " + note);
}

// A hand-edited "gold": 250.0 still means 250.
std::string DataManager::FieldReader::decode(const nlohmann::ordered_json& j, int& out) {
    return engine::jsonToInteger(j, out);
}

std::string DataManager::FieldReader::decode(const nlohmann::ordered_json& j, bool& out) {
    // A 0 or 1 is refused too, and through FieldReader that makes the whole file unreadable.
    if (!j.is_boolean()) return "expected true or false";
    out = j.get<bool>();
    return {};
}
