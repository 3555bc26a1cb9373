#pragma once
// The language service as the game master owns it: created with the game master and living as
// long as it does. The language folder implements it (its LanguageManager) and installs the
// factory from a static initialiser, so core never includes the language folder; code above
// reaches the manager through Language::Manager().
#include <functional>
#include <memory>

namespace ZP {

class ILanguageManager {
public:
    virtual ~ILanguageManager() = default;

    // A new manager, which starts fetching the language catalog.
    static std::unique_ptr<ILanguageManager> Create();
    static void SetFactory(std::function<std::unique_ptr<ILanguageManager>()> factory);
};

} // namespace ZP
