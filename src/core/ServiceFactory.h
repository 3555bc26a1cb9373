#pragma once
// A service whose interface core owns and a folder above core provides (the save store, the
// language manager): that folder installs the factory from a static initialiser, so core makes
// the service without ever including the folder.
#include "platform/core/Log.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <string_view>

namespace ZP {

template <class Interface>
class ServiceFactory {
public:
    using Factory = std::function<std::unique_ptr<Interface>()>;

    static void Install(Factory factory) { Slot() = std::move(factory); }

    // `service` names it in the one line a program built without its folder gets.
    static std::unique_ptr<Interface> Create(std::string_view service)
    {
        if (!Slot()) {
            Engine::Log::Error("No {} is linked into this program", service);
            std::abort();
        }
        return Slot()();
    }

private:
    static Factory& Slot()
    {
        static Factory factory;
        return factory;
    }
};

} // namespace ZP
