#pragma once
// Messages by name: the registered method of that name, without arguments, on every behaviour of an object
// (SendMessage), or of an object and all its descendants (BroadcastMessage). Inactive objects receive nothing.
// A receiver may destroy anything, its own hierarchy too; the message goes no further than what is left.
#include <string_view>

namespace burrow::engine {

class Activation;
class GameObject;

class Messages {
 public:
  explicit Messages(Activation& activation) : activation_(&activation) {}

  void Send(GameObject& object, std::string_view name);
  void Broadcast(GameObject& object, std::string_view name);

 private:
  Activation* activation_ = nullptr;
};

}  // namespace burrow::engine
