/*
 * Runs each host lookup on a detached helper thread that shares a reference-counted TShared with
 * the caller, so either side may leave first. The caller waits on its condition variable in slices
 * of at most kWaitSliceMs, checking the abort signal and the deadline between slices, and leaves
 * the helper behind on either. GOutstanding counts resolver calls not yet returned. TReplacement
 * swaps the process-wide resolver under GReplacementLock and restores the previous one when it is
 * destroyed.
 */
#include "IdHostLookup.h"

#include "IdAbortSignal.h"
#include "IdException.h"
#include "IdStack.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace korvane::http {

namespace {

std::mutex GReplacementLock;
// Trivially destroyed, so a helper still running at exit may count down
// after the static destructors have run.
std::atomic<int> GOutstanding{0};
std::shared_ptr<const TIdHostLookup::TResolver> GReplacement;

// Hands out a copy of the pointer under the lock, so a TReplacement ending at the same time cannot
// free the resolver a lookup is about to copy.
std::shared_ptr<const TIdHostLookup::TResolver> Replacement() {
    std::lock_guard lock(GReplacementLock);
    return GReplacement;
}

} // namespace

// What the helper and the caller share: it outlives whichever leaves last.
struct TIdHostLookup::TShared {
    std::mutex Lock;
    std::condition_variable Answered;
    bool Done = false;
    TAnswer Answer;
};

std::string TIdHostLookup::Resolve(const std::string& host, int limit, const TResolver& resolver) {
    using Clock = std::chrono::steady_clock;
    // Zero and negative limits both mean no deadline; the deadline is then never read.
    const bool limited = limit > 0;
    const Clock::time_point deadline =
        Clock::now() + std::chrono::milliseconds(limited ? limit : 0);
    const std::shared_ptr<const TResolver> replacement = Replacement();
    auto shared = std::make_shared<TShared>();
    // Raised before the thread exists and lowered either when the resolver returns or when the
    // thread cannot be started, so the count covers every call that may still be inside a
    // resolver.
    GOutstanding.fetch_add(1);
    try {
        // The resolver is copied into the lambda, so a left-behind helper depends on neither the
        // caller's argument nor the global replacement.
        std::thread([shared, host, resolve = replacement ? *replacement : resolver] {
            TAnswer answer;
            try {
                answer = resolve(host);
            } catch (...) {
                // Any exception thrown by the resolver reaches the caller as a socket error with
                // this code.
                answer.Error = Id_WSANO_RECOVERY;
            }
            // Lowered before the lock is taken: the call has left the resolver even if nobody is
            // waiting any more.
            GOutstanding.fetch_sub(1);
            const std::lock_guard lock(shared->Lock);
            shared->Answer = std::move(answer);
            shared->Done = true;
            shared->Answered.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        GOutstanding.fetch_sub(1);
        TIdStack::RaiseSocketError(Id_WSAENOBUFS);
    }
    const TIdAbortSignal* abort = TIdAbortScope::Current();
    std::unique_lock lock(shared->Lock);
    // Done is checked again after every wake, since wait_for also returns on a time-out or a
    // spurious wake. With a 50 ms limit the slices are 20, 20 and about 10 ms, and the next pass
    // throws EIdLookupTimeout.
    while (!shared->Done) {
        if (abort && abort->Raised())
            throw EIdClosedSocket();
        Clock::duration slice = std::chrono::milliseconds(kWaitSliceMs);
        if (limited) {
            const Clock::duration left = deadline - Clock::now();
            if (left <= Clock::duration::zero())
                throw EIdLookupTimeout();
            slice = std::min(slice, left);
        }
        shared->Answered.wait_for(lock, slice);
    }
    if (shared->Answer.Error != 0)
        TIdStack::RaiseSocketError(shared->Answer.Error);
    return shared->Answer.Address;
}

int TIdHostLookup::Outstanding() {
    return GOutstanding.load();
}

TIdHostLookup::TReplacement::TReplacement(TResolver resolver) {
    auto replacement = std::make_shared<const TResolver>(std::move(resolver));
    std::lock_guard lock(GReplacementLock);
    // Replacements nest: each one keeps the previous resolver, so they must be destroyed in
    // reverse order of creation.
    Previous = std::exchange(GReplacement, std::move(replacement));
}

TIdHostLookup::TReplacement::~TReplacement() {
    std::lock_guard lock(GReplacementLock);
    GReplacement = std::move(Previous);
}

} // namespace korvane::http
