#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/Entity.h"
#include "platform/engine/Log.h"
#include "platform/engine/Ref.h"
#include "platform/engine/World.h"

// Base of the game's one-of-a-kind components (GameManager, UiManager, AudioManager, ...). The
// instance is found in the loaded scenes or created on first use, and its entity survives scene
// loads; a copy brought in by a later scene destroys its own entity.
//
// A derived class that overrides onCreate calls Singleton<T>::onCreate() first and skips its own
// set-up when registerSingleton() said it is a duplicate (see isDuplicate()).
template <class T>
class Singleton : public engine::Component {
public:
    using Super = engine::Component;
    static const engine::TypeInfo& staticType() {
        static engine::TypeInfo info{"Singleton", &engine::Component::staticType()};
        return info;
    }
    const engine::TypeInfo& typeInfo() const override { return staticType(); }

    // Finds or creates the single instance. Never null.
    static T& Instance() {
        std::lock_guard<std::recursive_mutex> lock(_lock());
        if (!_instance) {
            const std::vector<T*> found = engine::World::current().findObjectsOfType<T>();
            if (!found.empty()) _instance = found.front();
            if (found.size() > 1) {
                engine::Log::error("There more than 1 singleton!!");
            } else if (!_instance) {
                engine::Entity& e = engine::World::current().createEntity("(singleton)" + T::staticType().name);
                T& created = e.template addComponent<T>();
                _instance = &created;
                e.markPersistent();
            }
        }
        return *_instance.get();
    }

    static bool hasInstance() { return static_cast<bool>(_instance); }

protected:
    void onCreate() override { registerSingleton(); }

    // The creation step. Returns false for a duplicate, whose entity is then on its way out.
    bool registerSingleton() {
        std::lock_guard<std::recursive_mutex> lock(_lock());
        // The registered instance may be this very component, when someone read Instance() before
        // its creation step ran: it is then no duplicate.
        if (_instance && _instance.get() != this) {
            duplicate_ = true;
            entity().destroy();
            return false;
        }
        if (!_instance) {
            const std::vector<T*> found = engine::World::current().findObjectsOfType<T>();
            _instance = found.empty() ? static_cast<T*>(this) : found.front();
        }
        _instance->entity().markPersistent();
        return true;
    }
    bool isDuplicate() const { return duplicate_; }

private:
    static std::recursive_mutex& _lock() {
        static std::recursive_mutex lock;
        return lock;
    }
    static inline engine::Ref<T> _instance;
    bool duplicate_ = false;
};
