#pragma once
// The language service as the game master owns it: created with the game master and living as
// long as it does. The language folder implements it (its LanguageManager) and installs the
// factory (ServiceFactory) from a static initialiser, so core never includes the language folder; code above
// reaches the manager through Language::Manager().
namespace ZP {

class ILanguageManager {
public:
    virtual ~ILanguageManager() = default;
};

} // namespace ZP
