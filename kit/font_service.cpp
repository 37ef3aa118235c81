#include "kit/font_service.h"

#include "kit/font_lookup.h"
#include "system_threads.h"  // the system's own: kit/desktop/ or kit/web/

namespace kit {

FontService::FontService() {
    if constexpr (SYSTEM_THREADS) {
        preparing_ = std::thread(prepare_font_lookup);
    } else {
        prepare_font_lookup();
    }
}

FontService::~FontService() {
    wait();
}

void FontService::wait() {
    if (preparing_.joinable()) {
        preparing_.join();
    }
}

Font FontService::find(const std::string& family, bool bold, int size) {
    // Two threads setting the service up at once would each read the whole
    // configuration, one of them for nothing.
    wait();
    return Font::find(family, bold, size);
}

}  // namespace kit
