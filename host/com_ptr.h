// An owning holder of one COM reference: released when the holder goes, so every reference taken
// inside the code is released in pairs. Raw interface pointers appear only at the boundary.
#pragma once

#include <utility>

template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  ComPtr(const ComPtr& other) : m_ptr(other.m_ptr) {
    if (m_ptr != nullptr) m_ptr->AddRef();
  }
  ComPtr(ComPtr&& other) noexcept : m_ptr(std::exchange(other.m_ptr, nullptr)) {}
  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(m_ptr, other.m_ptr);
    return *this;
  }
  ~ComPtr() { Reset(); }

  // Takes over a reference that the caller already holds.
  static ComPtr Adopt(T* ptr) {
    ComPtr holder;
    holder.m_ptr = ptr;
    return holder;
  }
  // Takes a new reference of its own.
  static ComPtr Share(T* ptr) {
    if (ptr != nullptr) ptr->AddRef();
    return Adopt(ptr);
  }

  T* Get() const { return m_ptr; }
  T* operator->() const { return m_ptr; }
  explicit operator bool() const { return m_ptr != nullptr; }

  // The address of an empty slot for an out argument that returns a new reference.
  T** Put() {
    Reset();
    return &m_ptr;
  }
  // Hands the reference over to the caller.
  T* Detach() { return std::exchange(m_ptr, nullptr); }
  void Reset() {
    if (T* old = std::exchange(m_ptr, nullptr)) old->Release();
  }

 private:
  T* m_ptr = nullptr;
};
