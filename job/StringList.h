#pragma once
// A list of texts that two threads share; every access takes the list's lock, which several lists
// may share.
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class TStringList {
 public:
  explicit TStringList(std::shared_ptr<std::mutex> lock = std::make_shared<std::mutex>())
      : lock_(std::move(lock)) {}

  void Add(std::u16string s) {
    std::lock_guard g(*lock_);
    items_.push_back(std::move(s));
  }
  // Replaces the last entry (adds one to an empty list).
  void ReplaceLast(std::u16string s) {
    std::lock_guard g(*lock_);
    if (items_.empty()) {
      items_.push_back(std::move(s));
    } else {
      items_.back() = std::move(s);
    }
  }
  void Clear() {
    std::lock_guard g(*lock_);
    items_.clear();
  }
  std::size_t Count() const {
    std::lock_guard g(*lock_);
    return items_.size();
  }
  std::u16string Get(std::size_t i) const {
    std::lock_guard g(*lock_);
    return i < items_.size() ? items_[i] : std::u16string();
  }
  // The count and the last entry, read together.
  std::pair<std::size_t, std::u16string> CountAndLast() const {
    std::lock_guard g(*lock_);
    return {items_.size(), items_.empty() ? std::u16string() : items_.back()};
  }
  // Removes and returns the first entry.
  std::optional<std::u16string> TakeFirst() {
    std::lock_guard g(*lock_);
    if (items_.empty()) return std::nullopt;
    std::u16string first = std::move(items_.front());
    items_.erase(items_.begin());
    return first;
  }
  std::vector<std::u16string> ToVector() const {
    std::lock_guard g(*lock_);
    return items_;
  }

 private:
  std::shared_ptr<std::mutex> lock_;
  std::vector<std::u16string> items_;
};
