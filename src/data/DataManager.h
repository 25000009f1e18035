#pragma once

#include <concepts>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// A saved record: a copyable type with two functions found beside it,
//   void to_json(nlohmann::ordered_json& doc, const Record& record);
//   std::string readRecord(const nlohmann::ordered_json& doc, Record& record);
// readRecord copies the fields the document holds over the record and returns "" or what is
// wrong. Records write them with DataManager::FieldWriter and FieldReader over one list of fields.
// A record whose fields have a valid range also has
//   void clampLoaded(Record& record, DataManager::LoadNotes& notes);
// which brings every value read from a file back to the nearest valid one, noting each change.
template <class T>
concept SavedRecord = std::copyable<T> && requires(const T& saved, T& loaded, nlohmann::ordered_json& doc) {
    to_json(doc, saved);
    { readRecord(std::as_const(doc), loaded) } -> std::same_as<std::string>;
};

// The file operations every saved record goes through. A record is a JSON object with one member
// per field, written in the record's field order so the files stay readable.
class DataManager final {
public:
    DataManager() = delete;

    // What clampLoaded changed, one line per field.
    using LoadNotes = std::vector<std::string>;
    // Brings value into [lowest, highest], noting the change under the field's name.
    static void clampField(const char* name, int& value, int lowest, int highest, LoadNotes& notes);

    // The record to use: `defaultObject` with every field the file holds copied over it, or
    // `defaultObject` unchanged when there is no file. A file that cannot be read as the record is
    // moved aside (see keepBrokenFile) and the defaults are used, so the player's data is never
    // silently overwritten by the next save.
    template <SavedRecord T>
    static T loadData(const std::string& path, T defaultObject) {
        nlohmann::ordered_json doc;
        if (!readDocument(path, doc)) return defaultObject;
        T loaded = defaultObject;
        // Fields are copied into a scratch record, so a file that fails halfway applies nothing.
        if (std::string problem = readRecord(std::as_const(doc), loaded); !problem.empty()) {
            keepBrokenFile(path, problem);
            return defaultObject;
        }
        // A value out of range (a hand-edited or damaged file) is readable but not playable: it
        // loads as the nearest valid value, and the log says where it came from.
        if constexpr (requires(LoadNotes& notes) { clampLoaded(loaded, notes); }) {
            LoadNotes notes;
            clampLoaded(loaded, notes);
            for (const std::string& note : notes) reportClamped(path, note);
        }
        return loaded;
    }

    // Writes the whole record through a temporary file, so a crash leaves the old file or the new one.
    template <SavedRecord T>
    static void saveData(const std::string& path, const T& data) {
        nlohmann::ordered_json doc = nlohmann::ordered_json::object();
        to_json(doc, data);
        writeDocument(path, doc);
    }

    // Deletes the file; a missing file is no error.
    static void removeFile(const std::string& path);

    // Writes fields into a record's document.
    class FieldWriter final {
    public:
        explicit FieldWriter(nlohmann::ordered_json& doc) : doc_(doc) {}

        template <class F>
        void operator()(const char* name, const F& value) {
            doc_[name] = encode(value);
        }

    private:
        static nlohmann::ordered_json encode(int value) { return value; }
        static nlohmann::ordered_json encode(bool value) { return value; }
        // Enumerations are saved by number, the one thing about them that never changes.
        template <class E>
        requires std::is_enum_v<E>
        static nlohmann::ordered_json encode(E value) { return encode(static_cast<int>(value)); }
        template <class F>
        static nlohmann::ordered_json encode(const std::vector<F>& values) {
            nlohmann::ordered_json list = nlohmann::ordered_json::array();
            for (const F& value : values) list.push_back(encode(value));
            return list;
        }

        nlohmann::ordered_json& doc_;
    };

    // Copies the fields a document holds into a record. A field of the wrong type makes the whole
    // document unreadable: the first such field is kept in problem(), and later fields are skipped.
    class FieldReader final {
    public:
        explicit FieldReader(const nlohmann::ordered_json& doc) : doc_(doc) {}

        template <class F>
        void operator()(const char* name, F& value) {
            if (!problem_.empty()) return;
            const auto stored = doc_.find(name);
            if (stored == doc_.end()) return;  // a field the file lacks keeps its default
            if (std::string wrong = decode(*stored, value); !wrong.empty())
                problem_ = "field \"" + std::string(name) + "\": " + wrong;
        }

        const std::string& problem() const { return problem_; }

    private:
        static std::string decode(const nlohmann::ordered_json& j, int& out);
        static std::string decode(const nlohmann::ordered_json& j, bool& out);
        template <class E>
        requires std::is_enum_v<E>
        static std::string decode(const nlohmann::ordered_json& j, E& out) {
            static_assert(std::is_same_v<std::underlying_type_t<E>, int>, "saved enumerations are ints");
            int number = 0;
            if (std::string wrong = decode(j, number); !wrong.empty()) return wrong;
            out = static_cast<E>(number);
            return {};
        }
        template <class F>
        static std::string decode(const nlohmann::ordered_json& j, std::vector<F>& out) {
            if (j.is_null()) return {};  // a list stored as absent keeps the default list
            if (!j.is_array()) return "expected a list";
            std::vector<F> items(j.size());
            for (std::size_t i = 0; i < j.size(); ++i)
                if (std::string wrong = decode(j[i], items[i]); !wrong.empty())
                    return "item " + std::to_string(i) + ": " + wrong;
            out = std::move(items);
            return {};
        }

        const nlohmann::ordered_json& doc_;
        std::string problem_;
    };

private:
    // False when there is no file to read; a file that exists but holds no JSON object is moved
    // aside (and false returned) here already.
    static bool readDocument(const std::string& path, nlohmann::ordered_json& doc);
    static void writeDocument(const std::string& path, const nlohmann::ordered_json& doc);
    // Moves an unreadable file to "<path>.broken" (or ".broken.1", ".broken.2", ... when that is
    // taken) and says so, so that it can be recovered by hand.
    static void keepBrokenFile(const std::string& path, const std::string& problem);
    static void reportClamped(const std::string& path, const std::string& note);
};
