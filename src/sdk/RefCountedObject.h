#pragma once

#include <atomic>
#include <utility>

// The file-upload library's reference counting. Objects handed to the library implement
// the three counting operations; RefCountedObject<T> supplies them, RefCountedPtr holds one
// reference. Counts change on the caller's and the library's threads, so they are atomic.
class RefCountInterface {
public:
    virtual int AddRef() const = 0;  // the new count
    virtual int Release() const = 0; // the new count; at 0 the object is gone
    virtual int RefCount() const = 0;

protected:
    virtual ~RefCountInterface() = default;
};

// Starts at 0: the first RefCountedPtr takes the first reference.
template <class T> class RefCountedObject final : public T {
public:
    template <class... Args> explicit RefCountedObject(Args &&...args) : T(std::forward<Args>(args)...) {}

    int AddRef() const override { return m_count.fetch_add(1) + 1; }
    int Release() const override
    {
        const int count = m_count.fetch_sub(1) - 1;
        if (count == 0)
            delete this;
        return count;
    }
    int RefCount() const override { return m_count.load(); }

private:
    ~RefCountedObject() override = default;
    mutable std::atomic<int> m_count{0};
};

template <class T> class RefCountedPtr {
public:
    RefCountedPtr() = default;
    RefCountedPtr(T *object) : m_object(object) // NOLINT: adopts like the library's pointer
    {
        if (m_object)
            m_object->AddRef();
    }
    RefCountedPtr(const RefCountedPtr &other) : RefCountedPtr(other.m_object) {}
    RefCountedPtr(RefCountedPtr &&other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    template <class U> RefCountedPtr(const RefCountedPtr<U> &other) : RefCountedPtr(other.get()) {}
    ~RefCountedPtr() { reset(); }

    RefCountedPtr &operator=(RefCountedPtr other) noexcept
    {
        std::swap(m_object, other.m_object);
        return *this;
    }

    void reset()
    {
        if (T *object = std::exchange(m_object, nullptr))
            object->Release();
    }
    T *get() const { return m_object; }
    T *operator->() const { return m_object; }
    T &operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T *m_object = nullptr;
};
