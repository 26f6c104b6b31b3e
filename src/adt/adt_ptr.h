// Reference counting and owning pointers.
//
// Every release first clears the holder and only then drops or deletes the
// object, so code reached from a destructor or from onRelease finds the
// holder already empty.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "adt/adt_assert.h"

namespace adt {

template <class T>
class SharedPtr;

// Base of reference-counted objects. The count is 0 after construction; the
// first pointer that takes the object makes it 1, the last release deletes.
class RcObject {
public:
    RcObject() = default;
    // A copy is a new object with its own count.
    RcObject(const RcObject&) {}
    RcObject& operator=(const RcObject&) { return *this; }
    virtual ~RcObject() = default;

    // The owner lets the object go: drop the links to other objects here,
    // which breaks reference cycles. Shared holders may still keep it.
    virtual void onRelease() {}

    int32_t refCount() const { return _refCount.load(std::memory_order_relaxed); }
    void addRef() const { _refCount.fetch_add(1, std::memory_order_relaxed); }
    // Drops one reference; the last one deletes the object.
    void releaseRef() const {
        if (_refCount.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }

    // A new shared reference to an object that is already owned elsewhere.
    template <class T>
    static SharedPtr<T> makeSharedFromThis(T* t);

private:
    mutable std::atomic<int32_t> _refCount{0};
};

namespace detail {
template <class T>
const RcObject* AsRc(T* p) {
    static_assert(std::is_base_of_v<RcObject, T>, "SharedPtr holds RcObject types");
    return static_cast<const RcObject*>(p);
}
}  // namespace detail

// One counted reference to an RcObject (the base need not be the first one).
template <class T>
class SharedPtr {
public:
    SharedPtr() = default;
    SharedPtr(std::nullptr_t) {}
    SharedPtr(T* p) : _ptr(p) {
        if (p) detail::AsRc(p)->addRef();
    }
    SharedPtr(const SharedPtr& other) : SharedPtr(other._ptr) {}
    SharedPtr(SharedPtr&& other) noexcept : _ptr(std::exchange(other._ptr, nullptr)) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    SharedPtr(const SharedPtr<U>& other) : SharedPtr(static_cast<T*>(other.get())) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    SharedPtr(SharedPtr<U>&& other) noexcept : _ptr(other.detach()) {}
    ~SharedPtr() { reset(); }

    SharedPtr& operator=(const SharedPtr& other) {
        reset(other._ptr);
        return *this;
    }
    SharedPtr& operator=(SharedPtr&& other) noexcept {
        if (&other != this) {
            T* p = std::exchange(other._ptr, nullptr);
            T* old = std::exchange(_ptr, p);
            if (old) detail::AsRc(old)->releaseRef();
        }
        return *this;
    }
    SharedPtr& operator=(T* p) {
        reset(p);
        return *this;
    }
    SharedPtr& operator=(std::nullptr_t) {
        reset();
        return *this;
    }

    // Drops the reference without the release hook.
    void reset() {
        if (T* p = std::exchange(_ptr, nullptr)) detail::AsRc(p)->releaseRef();
    }
    void reset(T* p) {
        if (p) detail::AsRc(p)->addRef();
        if (T* old = std::exchange(_ptr, p)) detail::AsRc(old)->releaseRef();
    }
    // The owner's release: runs the object's release hook, then drops.
    void resetNotify() {
        if (T* p = std::exchange(_ptr, nullptr)) {
            const_cast<RcObject*>(detail::AsRc(p))->onRelease();
            detail::AsRc(p)->releaseRef();
        }
    }
    // Hands the reference over to the caller; the holder becomes empty.
    T* detach() { return std::exchange(_ptr, nullptr); }

    T* get() const { return _ptr; }
    T* operator->() const {
        ADT_ASSERT(_ptr);
        return _ptr;
    }
    T& operator*() const {
        ADT_ASSERT(_ptr);
        return *_ptr;
    }
    explicit operator bool() const { return _ptr != nullptr; }
    template <class U>
    bool operator==(const SharedPtr<U>& other) const {
        return _ptr == other.get();
    }
    bool operator==(const T* p) const { return _ptr == p; }
    bool operator==(std::nullptr_t) const { return _ptr == nullptr; }

private:
    T* _ptr = nullptr;
};

template <class T>
SharedPtr<T> RcObject::makeSharedFromThis(T* t) {
    ADT_ASSERT(t != nullptr);
    return SharedPtr<T>(t);
}

// The owner. Over an RcObject it holds a counted reference and ends the
// object's active life when it lets go (onRelease, then the reference is
// dropped); over anything else it is the sole owner and deletes the object.
template <class T>
class OwnedPtr {
public:
    OwnedPtr() = default;
    OwnedPtr(std::nullptr_t) {}
    explicit OwnedPtr(T* p) : _ptr(p) {
        if constexpr (kCounted()) {
            if (p) detail::AsRc(p)->addRef();
        }
    }
    OwnedPtr(const OwnedPtr&) = delete;
    OwnedPtr& operator=(const OwnedPtr&) = delete;
    OwnedPtr(OwnedPtr&& other) noexcept : _ptr(std::exchange(other._ptr, nullptr)) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    OwnedPtr(OwnedPtr<U>&& other) noexcept : _ptr(other.detach()) {}
    ~OwnedPtr() { reset(); }

    OwnedPtr& operator=(OwnedPtr&& other) noexcept {
        if (&other != this) {
            T* p = std::exchange(other._ptr, nullptr);
            releaseObject(std::exchange(_ptr, p));
        }
        return *this;
    }
    OwnedPtr& operator=(T* p) {
        reset(p);
        return *this;
    }
    OwnedPtr& operator=(std::nullptr_t) {
        reset();
        return *this;
    }

    void reset() { releaseObject(std::exchange(_ptr, nullptr)); }
    void reset(T* p) {
        if (p == _ptr) return;
        if constexpr (kCounted()) {
            if (p) detail::AsRc(p)->addRef();
        }
        releaseObject(std::exchange(_ptr, p));
    }
    // Hands the object (and, for an RcObject, the reference) to the caller.
    T* detach() { return std::exchange(_ptr, nullptr); }

    T* get() const { return _ptr; }
    T* operator->() const {
        ADT_ASSERT(_ptr);
        return _ptr;
    }
    T& operator*() const {
        ADT_ASSERT(_ptr);
        return *_ptr;
    }
    explicit operator bool() const { return _ptr != nullptr; }
    bool operator==(const T* p) const { return _ptr == p; }
    bool operator==(std::nullptr_t) const { return _ptr == nullptr; }

private:
    // Evaluated in function bodies only, so T may be incomplete where the
    // pointer is declared.
    static constexpr bool kCounted() { return std::is_base_of_v<RcObject, T>; }

    static void releaseObject(T* p) {
        if (!p) return;
        if constexpr (kCounted()) {
            const_cast<RcObject*>(detail::AsRc(p))->onRelease();
            detail::AsRc(p)->releaseRef();
        } else {
            delete p;
        }
    }

    T* _ptr = nullptr;
};

// Sole owner. Storing a new object requires an empty holder: reset first.
template <class T>
class UniquePtr {
public:
    UniquePtr() = default;
    UniquePtr(std::nullptr_t) {}
    explicit UniquePtr(T* p) : _ptr(p) {}
    UniquePtr(const UniquePtr&) = delete;
    UniquePtr& operator=(const UniquePtr&) = delete;
    UniquePtr(UniquePtr&& other) noexcept : _ptr(other.release()) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    UniquePtr(UniquePtr<U>&& other) noexcept : _ptr(other.release()) {}
    ~UniquePtr() { reset(); }

    UniquePtr& operator=(T* p) {
        ADT_ASSERT(_ptr == 0);
        _ptr = p;
        return *this;
    }
    UniquePtr& operator=(UniquePtr&& other) {
        if (&other != this) {
            ADT_ASSERT(_ptr == 0);
            _ptr = other.release();
        }
        return *this;
    }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    UniquePtr& operator=(UniquePtr<U>&& other) {
        ADT_ASSERT(_ptr == 0);
        _ptr = other.release();
        return *this;
    }
    UniquePtr& operator=(std::nullptr_t) {
        reset();
        return *this;
    }

    void reset() { delete std::exchange(_ptr, nullptr); }
    void reset(T* p) {
        if (p == _ptr) return;
        delete std::exchange(_ptr, p);
    }
    T* release() { return std::exchange(_ptr, nullptr); }

    T* get() const { return _ptr; }
    T* operator->() const {
        ADT_ASSERT(_ptr);
        return _ptr;
    }
    T& operator*() const {
        ADT_ASSERT(_ptr);
        return *_ptr;
    }
    explicit operator bool() const { return _ptr != nullptr; }
    bool operator==(const T* p) const { return _ptr == p; }
    bool operator==(std::nullptr_t) const { return _ptr == nullptr; }

private:
    T* _ptr = nullptr;
};

// The older sole owner.
template <class T>
class AutoPtr {
public:
    AutoPtr() = default;
    explicit AutoPtr(T* p) : m_ptr(p) {}
    AutoPtr(const AutoPtr&) = delete;
    AutoPtr(AutoPtr&& other) noexcept : m_ptr(other.release()) {}
    ~AutoPtr() { reset(); }

    AutoPtr& operator=(T* p) {
        ADT_ASSERT(m_ptr==0);
        m_ptr = p;
        return *this;
    }
    // Moves the object over; the source becomes empty.
    AutoPtr& operator=(AutoPtr&& other) {
        if (&other != this) {
            ADT_ASSERT(m_ptr==0);
            m_ptr = other.release();
        }
        return *this;
    }
    AutoPtr& operator=(const AutoPtr&) = delete;

    void reset() { delete std::exchange(m_ptr, nullptr); }
    void reset(T* p) {
        if (p == m_ptr) return;
        delete std::exchange(m_ptr, p);
    }
    T* release() { return std::exchange(m_ptr, nullptr); }

    T* get() const { return m_ptr; }
    T* operator->() const {
        ADT_ASSERT(m_ptr);
        return m_ptr;
    }
    T& operator*() const {
        ADT_ASSERT(m_ptr);
        return *m_ptr;
    }
    explicit operator bool() const { return m_ptr != nullptr; }

private:
    T* m_ptr = nullptr;
};

// Writes the saved value back to its place when the scope ends.
template <class T>
class ValueRestorer {
public:
    explicit ValueRestorer(T& place) : _place(place), _saved(place) {}
    ValueRestorer(T& place, const T& value) : _place(place), _saved(place) { _place = value; }
    ValueRestorer(const ValueRestorer&) = delete;
    ValueRestorer& operator=(const ValueRestorer&) = delete;
    ~ValueRestorer() { _place = _saved; }

private:
    T& _place;
    T _saved;
};

}  // namespace adt
