#include "player/command_hooks.h"

#include <map>
#include <string>

namespace velmora::player {

namespace {

std::map<std::string, Command>& table() {
    static std::map<std::string, Command> t;
    return t;
}

std::string key(std::string_view name) {
    std::string k(name);
    for (char& c : k)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return k;
}

}  // namespace

Command setCommand(std::string_view name, Command command) {
    auto& t = table();
    const std::string k = key(name);
    Command before;
    if (auto it = t.find(k); it != t.end()) {
        before = std::move(it->second);
        t.erase(it);
    }
    if (command) t.emplace(k, std::move(command));
    return before;
}

bool hasCommand(std::string_view name) {
    return table().count(key(name)) != 0;
}

void runCommand(std::string_view name) {
    auto it = table().find(key(name));
    if (it == table().end()) return;
    // A copy: the command may register or remove commands while it runs.
    Command c = it->second;
    c();
}

void clearCommands() {
    table().clear();
}

}  // namespace velmora::player
