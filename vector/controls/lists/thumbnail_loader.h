// SPDX-License-Identifier: MIT
// TkoThumbnailLoader: decodes the thumbnails of the picture list off the user-interface
// thread. A small pool of worker threads at idle priority takes the newest request first
// (what was just scrolled into view), each decoding its file through the image codec's
// decode-at-size path; the result comes back through the event loop's Post and reaches
// its image on the user-interface thread, only while the image lives. The picture list
// owns one; Clear, Cancel and the destructor forget what is in flight. A request may
// instead hand its picture to a function (the main window decodes its preview so). Every
// call but the workers' own runs on the user-interface thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "vector/core/base/errors.h"
#include "vector/core/objects/events.h"
#include "vector/core/objects/persistent.h"

namespace ko {

class TkoBitmap;
class TkoEventLoop;
class TkoImage;

// How the workers are scheduled: idle threads run only when a processor has nothing else
// to do, so decoding never slows the user-interface thread or other programs.
enum class TkoWorkerPriority : std::uint8_t { muWorkerIdle, muWorkerNormal };

// What became of one request, handed back with its image.
struct TkoThumbnailResult {
  std::string FileName;
  // None when the image took the thumbnail; otherwise why not, and the image is unchanged.
  TkoImageError ErrorKind = TkoImageError::None;
  std::string Error;  // the codec's reason, for people; empty on success
  bool Ok() const { return ErrorKind == TkoImageError::None; }
};

using TkoThumbnailEvent = TkoEvent<TkoImage*, const TkoThumbnailResult&>;
// Takes a decoded picture (null when the decode failed) with what became of the request.
using TkoDecodedPictureHandler = std::function<void(TkoOwned<TkoBitmap> Picture, const TkoThumbnailResult& Result)>;

class TkoThumbnailLoader {
 public:
  // The most workers a loader runs, whatever it is asked.
  static constexpr std::int32_t MaxWorkers = 16;
  // One fewer than the processors, at least 1 and at most 4.
  static std::int32_t DefaultWorkerCount();

  // Workers 0 or less takes DefaultWorkerCount. The workers start with the first requests
  // and hand back through the event loop current now, which must outlive the loader.
  explicit TkoThumbnailLoader(std::int32_t Workers = 0, TkoWorkerPriority Priority = TkoWorkerPriority::muWorkerIdle);
  // Cancels everything and lets the workers go without waiting for them: one may be
  // slow in a file system or a decode, and freeing the list or quitting must not wait on
  // it. Each ends after the picture it is decoding; nothing more is handed back.
  ~TkoThumbnailLoader();
  TkoThumbnailLoader(const TkoThumbnailLoader&) = delete;
  TkoThumbnailLoader& operator=(const TkoThumbnailLoader&) = delete;

  // Queues a thumbnail of FileName for Image, fitted to Image's Width x Height as they
  // are now (never enlarged; a JPEG's embedded thumbnail may serve), through the default
  // codec. It is handed back on the user-interface thread: Image's Bitmap takes a copy,
  // then OnThumbnail fires; a failure leaves the bitmap as it was and fires OnThumbnail
  // with the reason. Nothing reaches an image that was freed meanwhile.
  void Request(TkoImage& Image, const std::string& FileName);
  // Queues a decode of FileName fitted to FitWidth x FitHeight (never enlarged; the
  // embedded thumbnail only when Embedded) for Done, which runs on the user-interface
  // thread unless the request is forgotten first. Returns the request's identifier, or 0
  // when it was refused at once (Done has then run already, with the reason).
  std::uint64_t Request(const std::string& FileName, std::int32_t FitWidth, std::int32_t FitHeight, bool Embedded,
                        TkoDecodedPictureHandler Done);
  // Forgets the requests for Image (or for images already freed, with nullptr): queued
  // ones never decode, running ones are dropped when they finish.
  void Cancel(const TkoImage* Image);
  // Forgets the request of that identifier (one made for a function): Done never runs.
  void Cancel(std::uint64_t Id);
  // Forgets every request: queued ones never decode, running ones are dropped.
  void Clear();

  // Requests neither handed back nor forgotten.
  std::size_t GetPendingCount() const { return Requests_.size(); }
  // Whether a request for Image is neither handed back nor forgotten.
  bool IsRequested(const TkoImage* Image) const;
  // Worker threads started so far (they run on after the loader is freed).
  std::size_t GetThreadCount() const { return Threads_.size(); }
  std::int32_t GetWorkers() const { return Workers_; }

  const TkoThumbnailEvent& GetOnThumbnail() const { return OnThumbnail_; }
  void SetOnThumbnail(TkoThumbnailEvent Value) { OnThumbnail_ = std::move(Value); }

 private:
  struct TShared;
  struct TDecoded;
  struct TJob;
  // A request's receiver: its image, or the function taking the picture.
  struct TReceiver {
    TkoWeakPtr<TkoImage> Image;
    TkoDecodedPictureHandler Done;
  };

  static void RunWorker(const std::shared_ptr<TShared>& Shared, TkoEventLoop* Loop, TkoWorkerPriority Priority);
  void HandBack(TDecoded& Decoded);
  // Queues Job for Receiver and starts a worker when fewer run than allowed; false, with
  // nothing queued and Why set, when no worker runs to take it.
  bool Enqueue(TJob Job, TReceiver Receiver, TkoThumbnailResult& Why);
  // Drops the queued jobs whose identifiers are no longer requested.
  void PruneQueue();

  std::shared_ptr<TShared> Shared_;
  std::vector<std::thread> Threads_;
  // Each request's receiver by its identifier; user-interface thread only.
  std::unordered_map<std::uint64_t, TReceiver> Requests_;
  TkoThumbnailEvent OnThumbnail_;
  TkoEventLoop* Loop_;
  std::uint64_t NextId_ = 1;
  std::int32_t Workers_;
  TkoWorkerPriority Priority_;
};

}  // namespace ko
