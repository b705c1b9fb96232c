#include "platform/LazyLibrary.h"

#include "session/Logging.h"

#include <dlfcn.h>

namespace veska::LazyLibrary {

void* open(const char* soname)
{
    // RTLD_LOCAL: its symbols stay its own and never stand in for another library's.
    void* library = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        qCWarning(lcAudio) << "A library could not be loaded:" << ::dlerror();
    }
    return library;
}

void* symbol(void* library, const char* name)
{
    return library ? ::dlsym(library, name) : nullptr;
}

} // namespace veska::LazyLibrary
