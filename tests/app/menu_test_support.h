// Shared set-up of the menu tests: a configuration store and a dictionary plugged into the
// menus' hooks for the length of a test, restored afterwards.
#pragma once

#include <gtest/gtest.h>

#include "app/menu.h"
#include "base/key_value_store.h"
#include "resources/dictionaries.h"

namespace menutest {

struct Stores {
  static KeyValueStore*& config() {
    static KeyValueStore* c = nullptr;
    return c;
  }
  static const KeyValueStore*& dictionary() {
    static const KeyValueStore* d = nullptr;
    return d;
  }
  static Menu*& frame() {
    static Menu* m = nullptr;
    return m;
  }
  static Menu*& picture() {
    static Menu* m = nullptr;
    return m;
  }
};

struct MenuHooksTest : ::testing::Test {
  MenuHooks saved = menuHooks();
  KeyValueStore config{std::string()};
  KeyValueStore english{englishDictionary};
  KeyValueStore german{germanDictionary};

  void SetUp() override {
    Stores::config() = &config;
    Stores::dictionary() = &english;
    Stores::frame() = nullptr;
    Stores::picture() = nullptr;
    menuHooks().configuration = [] { return Stores::config(); };
    menuHooks().dictionary = [] { return Stores::dictionary(); };
    menuHooks().frameMenu = [] { return Stores::frame(); };
    menuHooks().pictureMenu = [] { return Stores::picture(); };
  }
  void TearDown() override {
    menuHooks() = saved;
    Stores::frame() = nullptr;
    Stores::picture() = nullptr;
  }
  void useGerman() { Stores::dictionary() = &german; }
};

}  // namespace menutest
