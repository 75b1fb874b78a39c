#pragma once
// A reference-counted pointer whose 16-byte control blocks come from the calling thread's
// shared-pointer pool. The block's first member is the payload pointer: the engine reads the
// blocks of search pieces directly. Counts are plain integers, so a SharedPtr (and every copy of
// it) must stay on the thread that made it.

#include <cstdint>
#include <utility>

struct SharedPtrControlBlock {
    void* payload;       // @0: what the pointer holds (may be null)
    int32_t refCount;    // @8: 1 at creation
    uint8_t ownsPayload; // @12: 1 when the last release deletes the payload
    uint8_t reserved[3];
};
static_assert(sizeof(SharedPtrControlBlock) == 16);

namespace pb::store_detail {
// A block from the current thread's pool (see UtilitiesDllTlsData.h), and its return.
SharedPtrControlBlock* AllocateControlBlock();
void ReturnControlBlock(SharedPtrControlBlock* block);
} // namespace pb::store_detail

template <class T> class SharedPtr {
public:
    // No block at all.
    SharedPtr() = default;
    // A new block holding `payload` (null allowed: a block with a null payload, such as the
    // terminator of a search pattern). With `owns`, the last release deletes the payload.
    explicit SharedPtr(T* payload, bool owns = true) {
        block_ = pb::store_detail::AllocateControlBlock();
        block_->payload = payload;
        block_->refCount = 1;
        block_->ownsPayload = owns ? 1 : 0;
        block_->reserved[0] = block_->reserved[1] = block_->reserved[2] = 0;
    }
    SharedPtr(const SharedPtr& other) : block_(other.block_) {
        if (block_)
            ++block_->refCount;
    }
    SharedPtr(SharedPtr&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
    SharedPtr& operator=(SharedPtr other) noexcept {
        std::swap(block_, other.block_);
        return *this;
    }
    ~SharedPtr() { Reset(); }

    void Reset() {
        SharedPtrControlBlock* block = std::exchange(block_, nullptr);
        if (!block || --block->refCount > 0)
            return;
        if (block->ownsPayload)
            delete static_cast<T*>(block->payload);
        pb::store_detail::ReturnControlBlock(block);
    }

    T* Get() const { return block_ ? static_cast<T*>(block_->payload) : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    int32_t UseCount() const { return block_ ? block_->refCount : 0; }
    const SharedPtrControlBlock* Block() const { return block_; }

private:
    SharedPtrControlBlock* block_ = nullptr;
};
