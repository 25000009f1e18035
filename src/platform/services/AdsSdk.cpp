/*
 * Holds the one advertising service the program uses, made on first request unless another was set
 * before.
 */
#include "platform/services/AdsSdk.h"

#include "platform/services/DesktopAds.h"

namespace engine::services {

namespace {

// A static inside a function is built on first use, so start-up order across source files does not
// matter.
std::unique_ptr<AdsSdk>& instance() {
    static std::unique_ptr<AdsSdk> service;
    return service;
}

}  // namespace

AdsSdk& AdsSdk::get() {
    if (!instance()) instance() = std::make_unique<DesktopAds>();
    return *instance();
}

void AdsSdk::set(std::unique_ptr<AdsSdk> service) { instance() = std::move(service); }

const char* AdsSdk::resultName(ShowResult result) {
    switch (result) {
        case ShowResult::Finished:
            return "Finished";
        case ShowResult::Skipped:
            return "Skipped";
        case ShowResult::Failed:
            return "Failed";
    }
    return "?";
}

}  // namespace engine::services
