// Maps from handles to the wrapper objects that stand for them. A
// permanent entry is a wrapper the program made and owns; a temporary one
// was made by the library for a handle nobody wrapped, and is deleted (after
// letting go of its handle) when the program is next idle.
#pragma once

#include <memory>
#include <unordered_map>

template <class Wrapper, class Handle>
class HandleMap {
 public:
  Wrapper* findPermanent(Handle h) const {
    auto it = m_permanent.find(h);
    return it == m_permanent.end() ? nullptr : it->second;
  }
  Wrapper* find(Handle h) const {
    if (Wrapper* w = findPermanent(h)) return w;
    auto it = m_temporary.find(h);
    return it == m_temporary.end() ? nullptr : it->second.get();
  }
  void setPermanent(Handle h, Wrapper* w) { m_permanent[h] = w; }
  void removePermanent(Handle h, const Wrapper* w) {
    auto it = m_permanent.find(h);
    if (it != m_permanent.end() && it->second == w) m_permanent.erase(it);
  }
  Wrapper* addTemporary(Handle h, std::unique_ptr<Wrapper> w) {
    Wrapper* raw = w.get();
    m_temporary[h] = std::move(w);
    return raw;
  }
  // release(wrapper) must make the wrapper forget its handle before it dies.
  template <class Release>
  void deleteTemporaries(Release release) {
    auto doomed = std::move(m_temporary);
    m_temporary.clear();
    for (auto& [h, w] : doomed) release(*w);
  }

 private:
  std::unordered_map<Handle, Wrapper*> m_permanent;
  std::unordered_map<Handle, std::unique_ptr<Wrapper>> m_temporary;
};
