// SPDX-License-Identifier: MIT
#include "vector/controls/lists/thumbnail_loader.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>

#include "vector/core/base/event_loop.h"
#include "vector/core/objects/library_context.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/values/image_filter.h"
#include "vector/host/codec/image_codec.h"
#include "vector/host/shapes/image_shape.h"

namespace ko {

struct TkoThumbnailLoader::TJob {
  std::uint64_t Id = 0;
  std::string FileName;
  std::int32_t FitWidth = 0;
  std::int32_t FitHeight = 0;
  bool Embedded = true;  // a JPEG's embedded thumbnail may serve
  // Read on the user-interface thread, so workers never look at the library context.
  TkoFilterClass FilterClass = nullptr;
};

namespace {

// A visual size as whole pixels for the codec; what is not a finite size becomes 0, which
// the codec refuses with a reason.
std::int32_t PixelSize(float Size) {
  if (!std::isfinite(Size)) return 0;
  return static_cast<std::int32_t>(std::clamp(std::round(Size), 0.0f, 65536.0f));
}

void LowerPriority(TkoWorkerPriority Priority) {
  if (Priority != TkoWorkerPriority::muWorkerIdle) return;
  sched_param Param{};
  if (pthread_setschedparam(pthread_self(), SCHED_IDLE, &Param) == 0) return;
  // Without SCHED_IDLE the lowest nice value of this thread alone does nearly as well.
  setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 19);
}

}  // namespace

// What the user-interface thread and the workers share; it outlives the loader while
// posted hand-backs still hold it.
struct TkoThumbnailLoader::TShared {
  std::mutex Lock;
  std::condition_variable WorkReady;
  std::deque<TJob> Queue;  // under Lock; the newest request at the back, taken first
  bool Stopping = false;   // under Lock
  // User-interface thread only: the loader, until its destructor runs.
  TkoThumbnailLoader* Owner = nullptr;
};

// One decoded request on its way back; the thumbnail goes with it whatever happens.
struct TkoThumbnailLoader::TDecoded {
  std::uint64_t Id = 0;
  TkoOwned<TkoBitmap> Thumbnail;
  TkoThumbnailResult Result;
};

std::int32_t TkoThumbnailLoader::DefaultWorkerCount() {
  const auto Processors = static_cast<std::int32_t>(std::thread::hardware_concurrency());
  return std::clamp(Processors - 1, 1, 4);
}

TkoThumbnailLoader::TkoThumbnailLoader(std::int32_t Workers, TkoWorkerPriority Priority)
    : Shared_(std::make_shared<TShared>()),
      Loop_(GetEventLoop()),
      Workers_(Workers > 0 ? std::min(Workers, MaxWorkers) : DefaultWorkerCount()),
      Priority_(Priority) {
  Shared_->Owner = this;
}

TkoThumbnailLoader::~TkoThumbnailLoader() {
  Shared_->Owner = nullptr;
  {
    const std::lock_guard Lock(Shared_->Lock);
    Shared_->Stopping = true;
    Shared_->Queue.clear();
  }
  Shared_->WorkReady.notify_all();
  // A worker holds the shared state and sees Stopping when it is done; an idle one ends at
  // once. None is waited for: one stuck in a slow read must not hold the user up.
  for (std::thread& Thread : Threads_) Thread.detach();
}

void TkoThumbnailLoader::Request(TkoImage& Image, const std::string& FileName) {
  TJob Job{NextId_++,
           FileName,
           PixelSize(Image.GetWidth()),
           PixelSize(Image.GetHeight()),
           true,
           LibraryContext().Hooks.DefaultFilterClass};
  TkoThumbnailResult Refused;
  if (!Enqueue(std::move(Job), {&Image, nullptr}, Refused)) FireEvent(OnThumbnail_, &Image, Refused);
}

std::uint64_t TkoThumbnailLoader::Request(const std::string& FileName, std::int32_t FitWidth, std::int32_t FitHeight,
                                          bool Embedded, TkoDecodedPictureHandler Done) {
  const std::uint64_t Id = NextId_++;
  TJob Job{Id, FileName, FitWidth, FitHeight, Embedded, LibraryContext().Hooks.DefaultFilterClass};
  TkoThumbnailResult Refused;
  if (Enqueue(std::move(Job), {nullptr, Done}, Refused)) return Id;
  if (Done) Done(nullptr, Refused);
  return 0;
}

bool TkoThumbnailLoader::Enqueue(TJob Job, TReceiver Receiver, TkoThumbnailResult& Why) {
  if (!Loop_) {
    // Without an event loop nothing could come back: say so at once.
    Why = {Job.FileName, TkoImageError::BadRequest, "There is no event loop to hand thumbnails back"};
    return false;
  }
  const std::uint64_t Id = Job.Id;
  const std::string FileName = Job.FileName;
  Requests_.emplace(Id, std::move(Receiver));
  {
    const std::lock_guard Lock(Shared_->Lock);
    Shared_->Queue.push_back(std::move(Job));
  }
  Shared_->WorkReady.notify_one();
  if (Threads_.size() >= static_cast<std::size_t>(Workers_)) return true;
  try {
    Threads_.emplace_back(RunWorker, Shared_, Loop_, Priority_);
  } catch (const std::system_error& E) {
    // The workers there are take the request; with none, nothing ever would.
    if (!Threads_.empty()) return true;
    Requests_.erase(Id);
    PruneQueue();
    Why = {FileName, TkoImageError::NoMemory, std::string("Cannot start a thumbnail worker: ") + E.what()};
    return false;
  }
  return true;
}

bool TkoThumbnailLoader::IsRequested(const TkoImage* Image) const {
  return std::any_of(Requests_.begin(), Requests_.end(),
                     [&](const auto& Entry) { return !Entry.second.Done && Entry.second.Image.get() == Image; });
}

void TkoThumbnailLoader::Cancel(const TkoImage* Image) {
  std::erase_if(Requests_, [&](const auto& Entry) { return !Entry.second.Done && Entry.second.Image.get() == Image; });
  PruneQueue();
}

void TkoThumbnailLoader::Cancel(std::uint64_t Id) {
  if (Requests_.erase(Id) > 0) PruneQueue();
}

void TkoThumbnailLoader::Clear() {
  Requests_.clear();
  PruneQueue();
}

void TkoThumbnailLoader::PruneQueue() {
  const std::lock_guard Lock(Shared_->Lock);
  std::erase_if(Shared_->Queue, [&](const TJob& Job) { return !Requests_.contains(Job.Id); });
}

void TkoThumbnailLoader::RunWorker(const std::shared_ptr<TShared>& Shared, TkoEventLoop* Loop,
                                   TkoWorkerPriority Priority) {
  LowerPriority(Priority);
  for (;;) {
    TJob Job;
    {
      std::unique_lock Lock(Shared->Lock);
      Shared->WorkReady.wait(Lock, [&] { return Shared->Stopping || !Shared->Queue.empty(); });
      if (Shared->Stopping) return;
      Job = std::move(Shared->Queue.back());
      Shared->Queue.pop_back();
    }
    auto Decoded = std::make_shared<TDecoded>();
    Decoded->Id = Job.Id;
    TkoThumbnailResult& Result = Decoded->Result;
    Result.FileName = Job.FileName;
    try {
      const std::unique_ptr<TkoFilter> Filter = Job.FilterClass ? Job.FilterClass() : nullptr;
      if (!Filter) {
        Result.ErrorKind = TkoImageError::BadRequest;
        Result.Error = "No image codec is installed";
      } else {
        Decoded->Thumbnail.reset(new TkoBitmap);
        if (!Filter->LoadThumbnailFromFile(Job.FileName, Job.FitWidth, Job.FitHeight, Job.Embedded,
                                           *Decoded->Thumbnail)) {
          const auto* Codec = dynamic_cast<const TkoImageCodec*>(Filter.get());
          Result.ErrorKind = Codec ? Codec->GetLastErrorKind() : TkoImageError::Damaged;
          Result.Error = Codec ? Codec->GetLastError() : "The picture cannot be decoded";
          // A codec that fails must still say so.
          if (Result.ErrorKind == TkoImageError::None) Result.ErrorKind = TkoImageError::Damaged;
          Decoded->Thumbnail.reset();
        }
      }
    } catch (const EFileError& E) {
      Result.ErrorKind = TkoImageError::FileFailed;
      Result.Error = E.what();
    } catch (const std::bad_alloc&) {
      Result.ErrorKind = TkoImageError::NoMemory;
      Result.Error = "Not enough memory for the thumbnail";
    } catch (const std::exception& E) {
      Result.ErrorKind = TkoImageError::Damaged;
      Result.Error = E.what();
    }
    if (Result.ErrorKind != TkoImageError::None) Decoded->Thumbnail.reset();
    // Posted under the lock: once the destructor has set Stopping nothing more is posted,
    // so the loop need only outlive the loader, not this thread.
    const std::lock_guard Lock(Shared->Lock);
    if (Shared->Stopping) return;
    Loop->Post([Shared, Decoded] {
      if (TkoThumbnailLoader* Owner = Shared->Owner) Owner->HandBack(*Decoded);
    });
  }
}

void TkoThumbnailLoader::HandBack(TDecoded& Decoded) {
  const auto It = Requests_.find(Decoded.Id);
  if (It == Requests_.end()) return;
  TReceiver Receiver = std::move(It->second);
  Requests_.erase(It);
  if (Receiver.Done) {
    Receiver.Done(std::move(Decoded.Thumbnail), Decoded.Result);
    return;
  }
  TkoImage* Image = Receiver.Image.get();
  if (!Image) return;
  if (Decoded.Thumbnail) Image->SetBitmap(Decoded.Thumbnail.get());
  Decoded.Thumbnail.reset();
  FireEvent(OnThumbnail_, Image, Decoded.Result);
}

}  // namespace ko
