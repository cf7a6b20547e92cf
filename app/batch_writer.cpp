// SPDX-License-Identifier: MIT
#include "app/batch_writer.h"

#include <algorithm>
#include <new>
#include <utility>

#include "app/export_names.h"
#include "vector/core/values/bitmap.h"

namespace ko::app {

// Each picture moves from Waiting (queued) to Encoding (a worker holds it outside the lock) to
// Encoded (Bytes or Why is set). It stays in Jobs_ until written, so Jobs_.size() counts the
// pictures held.
struct TBatchWriter::TJob {
  enum class TState : uint8_t { Waiting, Encoding, Encoded };
  TState State = TState::Waiting;
  int32_t Index = 0;
  TkoOwned<TkoBitmap> Picture;
  std::string Target;
  std::string Bytes;  // the file image, once encoded
  std::string Why;    // why it could not be encoded
  bool FolderCause = false;
};

TBatchWriter::TBatchWriter(int32_t Workers, int32_t Held, TkoFilterClass Codec)
    : MaxHeld_(std::max(Held, std::max(Workers, 1))), Codec_(Codec) {
  for (int32_t I = 0; I < std::max(Workers, 1); ++I) Threads_.emplace_back([this] { Work(); });
}

TBatchWriter::~TBatchWriter() {
  {
    const std::lock_guard Guard(Lock_);
    // Stopping_ is set under the lock so a worker cannot miss it between testing its wait
    // predicate and going to sleep.
    Stopping_ = true;
  }
  Changed_.notify_all();
  for (std::thread& Thread : Threads_) Thread.join();
}

void TBatchWriter::Add(int32_t Index, TkoOwned<TkoBitmap> Picture, std::string Target) {
  auto Job = std::make_unique<TJob>();
  Job->Index = Index;
  Job->Picture = std::move(Picture);
  Job->Target = std::move(Target);
  std::unique_lock Lock(Lock_);
  // Add sleeps while MaxHeld_ jobs are queued; WriteInOrder's pop_front and notify wake it.
  Changed_.wait(Lock, [this] { return static_cast<int32_t>(Jobs_.size()) < MaxHeld_; });
  Jobs_.push_back(std::move(Job));
  Lock.unlock();
  // One condition variable serves workers, Add and Finish alike, so every change wakes all of
  // them.
  Changed_.notify_all();
}

std::vector<TBatchWriter::TResult> TBatchWriter::TakeResults() {
  const std::lock_guard Guard(Lock_);
  return std::exchange(Results_, {});
}

std::vector<TBatchWriter::TResult> TBatchWriter::Finish() {
  {
    std::unique_lock Lock(Lock_);
    // Jobs_ empties only after the last job's result is pushed, so every result is already in
    // Results_.
    Changed_.wait(Lock, [this] { return Jobs_.empty(); });
  }
  return TakeResults();
}

void TBatchWriter::Work() {
  std::unique_lock Lock(Lock_);
  for (;;) {
    const auto Next = [this] {
      return std::find_if(Jobs_.begin(), Jobs_.end(), [](const auto& J) { return J->State == TJob::TState::Waiting; });
    };
    // Stopping waits for what is held: the destructor's threads finish every picture.
    Changed_.wait(Lock, [&] { return Next() != Jobs_.end() || (Stopping_ && Jobs_.empty()); });
    // A worker woken with no Waiting job can only be stopping with Jobs_ empty, so the thread
    // ends.
    if (Next() == Jobs_.end()) return;
    // The reference outlives the unlock: the deque holds unique_ptrs, and this job is not popped
    // until it is Encoded and written.
    TJob& Job = **Next();
    Job.State = TJob::TState::Encoding;
    Lock.unlock();
    try {
      Job.Bytes = EncodePictureFor(*Job.Picture, Job.Target, Codec_);
    } catch (const EPictureSaveError& E) {
      Job.Why = E.what();
      Job.FolderCause = E.IsFolderCause();
    } catch (const std::bad_alloc&) {
      Job.Why = "not enough memory to encode it";
    }
    // The pixels go as soon as they are encoded: only the smaller file image waits.
    Job.Picture.reset();
    Lock.lock();
    Job.State = TJob::TState::Encoded;
    // Whichever thread encodes the oldest job writes the run of encoded jobs behind it. A job
    // encoded out of order waits for that thread.
    WriteInOrder(Lock);
  }
}

void TBatchWriter::WriteInOrder(std::unique_lock<std::mutex>& Lock) {
  // Writing_ keeps one writer at a time. A worker finding it set returns, and the writer's loop
  // picks up the jobs encoded meanwhile.
  while (!Writing_ && !Jobs_.empty() && Jobs_.front()->State == TJob::TState::Encoded) {
    Writing_ = true;
    TJob& Job = *Jobs_.front();
    Lock.unlock();
    TResult Result;
    Result.Index = Job.Index;
    Result.Why = std::move(Job.Why);
    Result.FolderCause = Job.FolderCause;
    if (Result.Why.empty()) {
      try {
        Result.Name = WriteUnderFreeName(Job.Bytes, Job.Target);
      } catch (const EPictureSaveError& E) {
        Result.Why = E.what();
        Result.FolderCause = E.IsFolderCause();
      } catch (const std::bad_alloc&) {
        Result.Why = "not enough memory to write it";
      }
    }
    Lock.lock();
    Results_.push_back(std::move(Result));
    // The job is popped only after its write, so it counts toward MaxHeld_ until its file is out.
    Jobs_.pop_front();
    Writing_ = false;
    Changed_.notify_all();
  }
}

}  // namespace ko::app
