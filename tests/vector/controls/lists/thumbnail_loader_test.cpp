// SPDX-License-Identifier: MIT
// TkoThumbnailLoader: thumbnails decoded by workers and handed back on the user-interface
// thread, which here is the test drained by hand through the fake event loop; Clear and
// destruction with work in flight; broken pictures; the pool's size and priority.
#include "vector/controls/lists/thumbnail_loader.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/fake_event_loop.h"
#include "tests/support/temp_folder.h"
#include "vector/core/objects/library_context.h"
#include "vector/core/values/bitmap.h"
#include "vector/host/codec/image_codec.h"
#include "vector/host/shapes/image_shape.h"

namespace ko {
namespace {

// Where the gated codec's thumbnails wait until the test opens it.
struct TGate {
  std::mutex Lock;
  std::condition_variable Changed;
  bool Open = false;
  int Entered = 0;                 // thumbnails that reached the gate
  int Waiting = 0;                 // waiting at it now
  int MostWaiting = 0;             // waiting at it at once, at most
  std::vector<std::string> Files;  // the file of each thumbnail that came, in order
  // Of each thread that came: whether it runs at idle priority, by its scheduling policy
  // or, where the system refuses that policy, by the lowest nice value of its own.
  std::vector<bool> AtIdlePriority;

  void Release() {
    {
      const std::lock_guard Hold(Lock);
      Open = true;
    }
    Changed.notify_all();
  }
  // False when fewer came within a minute: a stuck worker fails the test, never hangs it.
  bool WaitEntered(int Count) {
    std::unique_lock Hold(Lock);
    return Changed.wait_for(Hold, std::chrono::minutes(1), [&] { return Entered >= Count; });
  }
  // False when a thumbnail still waits at the gate after a minute.
  bool WaitLeft() {
    std::unique_lock Hold(Lock);
    return Changed.wait_for(Hold, std::chrono::minutes(1), [&] { return Waiting == 0; });
  }
};
// The gate of the running test. Workers outlive their loader, so each holds the gate it
// came to while it uses it, and one that comes after its test has none.
std::atomic<std::shared_ptr<TGate>> GGate;

// The real codec, each thumbnail first waiting at the gate.
class TGatedCodec : public TkoImageCodec {
 public:
  static std::unique_ptr<TkoFilter> Create() { return std::make_unique<TGatedCodec>(); }
  bool LoadThumbnailFromFile(const std::string& FileName, std::int32_t FitWidth, std::int32_t FitHeight,
                             bool UseEmbedded, TkoBitmap& Bitmap) override {
    {
      const std::shared_ptr<TGate> Gate = GGate.load();
      if (!Gate) return false;
      std::unique_lock Hold(Gate->Lock);
      ++Gate->Entered;
      Gate->MostWaiting = std::max(Gate->MostWaiting, ++Gate->Waiting);
      Gate->AtIdlePriority.push_back(sched_getscheduler(0) == SCHED_IDLE ||
                                     getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid))) == 19);
      Gate->Files.push_back(FileName);
      Gate->Changed.notify_all();
      Gate->Changed.wait(Hold, [&] { return Gate->Open; });
      --Gate->Waiting;
      Gate->Changed.notify_all();
    }
    return TkoImageCodec::LoadThumbnailFromFile(FileName, FitWidth, FitHeight, UseEmbedded, Bitmap);
  }
};

struct THandedBack {
  TkoImage* Image;
  TkoThumbnailResult Result;
};

class TkoThumbnailLoaderTest : public TkoTempFolder {
 protected:
  void SetUp() override {
    TkoTempFolder::SetUp();
    Previous_ = LibraryContext().Hooks.DefaultFilterClass;
    LibraryContext().Hooks.DefaultFilterClass = &TkoImageCodec::Create;
    GGate.store(GateHeld_);
  }
  void TearDown() override {
    GGate.store(nullptr);
    LibraryContext().Hooks.DefaultFilterClass = Previous_;
    TkoTempFolder::TearDown();
  }

  void UseGatedCodec() { LibraryContext().Hooks.DefaultFilterClass = &TGatedCodec::Create; }

  // A one-colour JPEG of Width x Height.
  std::string WritePicture(const std::string& Name, int Width = 400, int Height = 300) {
    TkoBitmap Picture(Width, Height);
    Picture.Clear(0xFF2060C0u);
    EXPECT_TRUE(TkoImageCodec().SaveToFile(Path(Name), Picture, {}));
    return Path(Name);
  }
  static TkoOwned<TkoImage> NewImage(float Width, float Height) {
    TkoOwned<TkoImage> Image(new TkoImage(nullptr));
    Image->SetSizeNoUpdate(Width, Height);
    return Image;
  }
  // Records every hand-back of Loader.
  void Listen(TkoThumbnailLoader& Loader) {
    Loader.SetOnThumbnail(TkoThumbnailEvent([this](TkoImage* Image, const TkoThumbnailResult& Result) {
      HandedBack_.push_back({Image, Result});
    }));
  }
  static bool Untouched(const TkoImage& Image) {
    return Image.GetBitmap()->GetWidth() == 1 && Image.GetBitmap()->GetHeight() == 1;
  }

  TkoFakeEventLoop Loop_;
  TkoScopedEventLoop LoopScope_{Loop_};
  std::shared_ptr<TGate> GateHeld_ = std::make_shared<TGate>();
  TGate& Gate_ = *GateHeld_;
  std::vector<THandedBack> HandedBack_;

 private:
  TkoFilterClass Previous_ = nullptr;
};

TEST_F(TkoThumbnailLoaderTest, HandsTheThumbnailBackOnTheUserInterfaceThreadAtTheSizeOfTheRequest) {
  const std::string File = WritePicture("photo.jpg", 400, 300);
  const auto Image = NewImage(100, 100);
  TkoThumbnailLoader Loader(1);
  Listen(Loader);
  // 1. The size is read when the thumbnail is asked for; a later change does not count.
  Loader.Request(*Image, File);
  Image->SetSizeNoUpdate(300, 300);
  ASSERT_TRUE(Loop_.WaitForPosted(1));
  // 2. Decoded, but nothing has reached the image before the loop runs the hand-back.
  EXPECT_TRUE(Untouched(*Image));
  EXPECT_EQ(Loader.GetPendingCount(), 1u);
  EXPECT_EQ(Loop_.RunPosted(), 1u);
  // 3. 400 x 300 fitted into 100 x 100.
  EXPECT_EQ(Image->GetBitmap()->GetWidth(), 100);
  EXPECT_EQ(Image->GetBitmap()->GetHeight(), 75);
  const std::uint32_t Middle = Image->GetBitmap()->GetScanline(37)[50];
  EXPECT_NEAR(static_cast<int>((Middle >> 16) & 0xFF), 0x20, 3);
  EXPECT_NEAR(static_cast<int>(Middle & 0xFF), 0xC0, 3);
  ASSERT_EQ(HandedBack_.size(), 1u);
  EXPECT_EQ(HandedBack_[0].Image, Image.get());
  EXPECT_TRUE(HandedBack_[0].Result.Ok());
  EXPECT_EQ(HandedBack_[0].Result.FileName, File);
  EXPECT_EQ(Loader.GetPendingCount(), 0u);
}

TEST_F(TkoThumbnailLoaderTest, ClearDropsQueuedRunningAndFinishedThumbnails) {
  UseGatedCodec();
  const std::string File = WritePicture("photo.jpg");
  const auto A = NewImage(50, 50), B = NewImage(50, 50), C = NewImage(50, 50), D = NewImage(50, 50);
  TkoThumbnailLoader Loader(1);
  Listen(Loader);
  // 1. A is decoding (held at the gate), B and C wait in the queue.
  Loader.Request(*A, File);
  ASSERT_TRUE(Gate_.WaitEntered(1));
  Loader.Request(*B, File);
  Loader.Request(*C, File);
  // 2. Clear forgets all three at once.
  Loader.Clear();
  EXPECT_EQ(Loader.GetPendingCount(), 0u);
  // 3. A finishes and is posted; B and C never decode; the hand-back drops A.
  Gate_.Release();
  ASSERT_TRUE(Loop_.WaitForPosted(1));
  EXPECT_EQ(Loop_.RunPosted(), 1u);
  EXPECT_TRUE(Untouched(*A));
  EXPECT_TRUE(HandedBack_.empty());
  // 4. D decodes after the clear, is posted, then a Clear comes before the loop runs.
  Loader.Request(*D, File);
  ASSERT_TRUE(Loop_.WaitForPosted(1));
  Loader.Clear();
  Loop_.RunPosted();
  EXPECT_TRUE(Untouched(*D));
  EXPECT_TRUE(HandedBack_.empty());
  EXPECT_EQ(Gate_.Entered, 2);
  EXPECT_TRUE(Untouched(*B) && Untouched(*C));
  // 5. The loader still works after a clear.
  Loader.Request(*D, File);
  ASSERT_TRUE(Loop_.WaitForPosted(1));
  Loop_.RunPosted();
  EXPECT_FALSE(Untouched(*D));
  EXPECT_EQ(HandedBack_.size(), 1u);
}

TEST_F(TkoThumbnailLoaderTest, DestructionWithWorkInFlightHandsNothingBack) {
  UseGatedCodec();
  const std::string File = WritePicture("photo.jpg");
  std::vector<TkoOwned<TkoImage>> Images;
  for (int I = 0; I < 5; ++I) Images.push_back(NewImage(64, 64));
  auto Loader = std::make_unique<TkoThumbnailLoader>(2);
  Listen(*Loader);
  for (const auto& Image : Images) Loader->Request(*Image, File);
  // Two decode, three wait; the gate opens while the loader is being destroyed, so the
  // running two finish before or after it stops, and whatever they post comes to nothing.
  ASSERT_TRUE(Gate_.WaitEntered(2));
  std::thread Opener([this] { Gate_.Release(); });
  Loader.reset();
  Opener.join();
  Loop_.RunPosted();
  for (const auto& Image : Images) EXPECT_TRUE(Untouched(*Image));
  EXPECT_TRUE(HandedBack_.empty());
}

// A worker may be slow in a file system or a decode; freeing the loader (the list, or the
// program at its end) must not wait for it, and what it finishes comes to nothing.
TEST_F(TkoThumbnailLoaderTest, FreeingTheLoaderNeverWaitsForABusyWorker) {
  UseGatedCodec();
  const std::string File = WritePicture("photo.jpg");
  const auto Image = NewImage(64, 64);
  auto Loader = std::make_unique<TkoThumbnailLoader>(1);
  Listen(*Loader);
  Loader->Request(*Image, File);
  ASSERT_TRUE(Gate_.WaitEntered(1));
  // The gate opens only after three seconds: a destructor that waited would take as long.
  std::thread Opener([this] {
    std::this_thread::sleep_for(std::chrono::seconds(3));
    Gate_.Release();
  });
  const auto Start = std::chrono::steady_clock::now();
  Loader.reset();
  const auto Took = std::chrono::steady_clock::now() - Start;
  Opener.join();
  ASSERT_TRUE(Gate_.WaitLeft());
  EXPECT_LT(Took, std::chrono::seconds(2));
  Loop_.RunPosted();
  EXPECT_TRUE(Untouched(*Image));
  EXPECT_TRUE(HandedBack_.empty());
}

// What was asked for last (just scrolled into view) is decoded first.
TEST_F(TkoThumbnailLoaderTest, TheNewestRequestIsDecodedFirst) {
  UseGatedCodec();
  std::vector<std::string> Files;
  std::vector<TkoOwned<TkoImage>> Images;
  for (const char* Name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"}) {
    Files.push_back(WritePicture(Name, 40, 30));
    Images.push_back(NewImage(20, 20));
  }
  TkoThumbnailLoader Loader(1);
  Listen(Loader);
  Loader.Request(*Images[0], Files[0]);
  ASSERT_TRUE(Gate_.WaitEntered(1));  // the one worker is busy with the first
  for (size_t I = 1; I < Files.size(); ++I) Loader.Request(*Images[I], Files[I]);
  Gate_.Release();
  ASSERT_TRUE(Loop_.WaitForPosted(Files.size()));
  Loop_.RunPosted();
  EXPECT_EQ(Gate_.Files, (std::vector<std::string>{Files[0], Files[3], Files[2], Files[1]}));
  EXPECT_EQ(HandedBack_.size(), Files.size());
}

TEST_F(TkoThumbnailLoaderTest, AnImageFreedBeforeTheHandBackGetsNothing) {
  const std::string File = WritePicture("photo.jpg");
  auto Freed = NewImage(40, 40);
  const auto Kept = NewImage(40, 40);
  TkoThumbnailLoader Loader(1);
  Listen(Loader);
  Loader.Request(*Freed, File);
  Loader.Request(*Kept, File);
  ASSERT_TRUE(Loop_.WaitForPosted(2));
  Freed.reset();
  Loop_.RunPosted();
  ASSERT_EQ(HandedBack_.size(), 1u);
  EXPECT_EQ(HandedBack_[0].Image, Kept.get());
  EXPECT_EQ(Loader.GetPendingCount(), 0u);
}

TEST_F(TkoThumbnailLoaderTest, CancelForgetsTheRequestsOfOneImage) {
  UseGatedCodec();
  const std::string File = WritePicture("photo.jpg");
  const auto Running = NewImage(40, 40), Queued = NewImage(40, 40), Other = NewImage(40, 40);
  TkoThumbnailLoader Loader(1);
  Listen(Loader);
  Loader.Request(*Running, File);
  ASSERT_TRUE(Gate_.WaitEntered(1));
  Loader.Request(*Queued, File);
  Loader.Request(*Other, File);
  Loader.Cancel(Running.get());
  Loader.Cancel(Queued.get());
  EXPECT_EQ(Loader.GetPendingCount(), 1u);
  Gate_.Release();
  ASSERT_TRUE(Loop_.WaitForPosted(2));
  Loop_.RunPosted();
  ASSERT_EQ(HandedBack_.size(), 1u);
  EXPECT_EQ(HandedBack_[0].Image, Other.get());
  EXPECT_EQ(Gate_.Entered, 2);  // the queued one never decoded
  // Cancel(nullptr) forgets the requests of images already freed.
  auto Freed = NewImage(40, 40);
  Loader.Request(*Freed, File);
  Freed.reset();
  Loader.Cancel(nullptr);
  EXPECT_EQ(Loader.GetPendingCount(), 0u);
}

// A request for a function: the picture comes at its size, failures come with their
// reason and no picture, and a forgotten request never calls.
TEST_F(TkoThumbnailLoaderTest, APictureForAFunctionComesBackUnlessItsRequestIsForgotten) {
  UseGatedCodec();
  const std::string File = WritePicture("photo.jpg", 400, 300);
  std::ofstream(Path("broken.jpg")) << "no picture in here";
  struct TCall {
    int Width = 0, Height = 0;  // of the picture; 0 when none came
    TkoThumbnailResult Result;
  };
  std::vector<TCall> Calls;
  const auto Record = [&](TkoOwned<TkoBitmap> Picture, const TkoThumbnailResult& Result) {
    Calls.push_back({Picture ? Picture->GetWidth() : 0, Picture ? Picture->GetHeight() : 0, Result});
  };
  TkoThumbnailLoader Loader(1);
  Listen(Loader);
  // 1. A running request and a queued one forgotten; then one kept and one broken.
  const std::uint64_t Running = Loader.Request(File, 100, 100, false, Record);
  ASSERT_TRUE(Gate_.WaitEntered(1));
  const std::uint64_t Queued = Loader.Request(File, 100, 100, false, Record);
  EXPECT_NE(Running, Queued);
  Loader.Cancel(Running);
  Loader.Cancel(Queued);
  Loader.Request(File, 100, 100, false, Record);
  Loader.Request(Path("broken.jpg"), 100, 100, false, Record);
  // 2. Forgetting the requests of freed images leaves those of functions alone.
  Loader.Cancel(nullptr);
  EXPECT_EQ(Loader.GetPendingCount(), 2u);
  Gate_.Release();
  ASSERT_TRUE(Loop_.WaitForPosted(3));
  Loop_.RunPosted();
  // 3. Newest first: the broken one, then the kept one fitted into 100 x 100.
  ASSERT_EQ(Calls.size(), 2u);
  EXPECT_FALSE(Calls[0].Result.Ok());
  EXPECT_FALSE(Calls[0].Result.Error.empty());
  EXPECT_EQ(Calls[0].Width, 0);
  EXPECT_TRUE(Calls[1].Result.Ok());
  EXPECT_EQ(Calls[1].Width, 100);
  EXPECT_EQ(Calls[1].Height, 75);
  EXPECT_EQ(Gate_.Entered, 3);  // the queued one forgotten never decoded
  EXPECT_TRUE(HandedBack_.empty());
  EXPECT_EQ(Loader.GetPendingCount(), 0u);
}

TEST_F(TkoThumbnailLoaderTest, ABrokenPictureFailsWithItsReasonAndLeavesTheImageAlone) {
  const std::string Good = WritePicture("good.jpg");
  std::string Bytes;
  {
    std::ifstream In(Good, std::ios::binary);
    Bytes.assign(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
  }
  std::ofstream(Path("text.jpg"), std::ios::binary) << "This is no picture at all.";
  std::ofstream(Path("empty.png"), std::ios::binary);
  std::ofstream(Path("header.jpg"), std::ios::binary) << Bytes.substr(0, 200);
  struct Case {
    const char* Name;
    TkoImageError Kind;
  };
  const Case Cases[] = {
      {"text.jpg", TkoImageError::UnknownFormat},
      {"empty.png", TkoImageError::NoData},
      {"header.jpg", TkoImageError::Truncated},
      {"gone.jpg", TkoImageError::FileFailed},  // removed between listing and painting
  };
  TkoThumbnailLoader Loader(2);
  Listen(Loader);
  std::vector<TkoOwned<TkoImage>> Images;
  for (const Case& C : Cases) {
    Images.push_back(NewImage(64, 64));
    Loader.Request(*Images.back(), Path(C.Name));
  }
  ASSERT_TRUE(Loop_.WaitForPosted(std::size(Cases)));
  Loop_.RunPosted();
  ASSERT_EQ(HandedBack_.size(), std::size(Cases));
  for (size_t I = 0; I < std::size(Cases); ++I) {
    SCOPED_TRACE(Cases[I].Name);
    const auto It = std::find_if(HandedBack_.begin(), HandedBack_.end(),
                                 [&](const THandedBack& H) { return H.Image == Images[I].get(); });
    ASSERT_NE(It, HandedBack_.end());
    EXPECT_EQ(It->Result.ErrorKind, Cases[I].Kind);
    EXPECT_FALSE(It->Result.Error.empty());
    EXPECT_EQ(It->Result.FileName, Path(Cases[I].Name));
    EXPECT_TRUE(Untouched(*Images[I]));
  }
}

TEST_F(TkoThumbnailLoaderTest, TheWorkersAreAFewThreadsAtIdlePriority) {
  EXPECT_EQ(TkoThumbnailLoader(1000).GetWorkers(), TkoThumbnailLoader::MaxWorkers);
  EXPECT_EQ(TkoThumbnailLoader(0).GetWorkers(), TkoThumbnailLoader::DefaultWorkerCount());
  EXPECT_GE(TkoThumbnailLoader::DefaultWorkerCount(), 1);
  EXPECT_LE(TkoThumbnailLoader::DefaultWorkerCount(), 4);

  UseGatedCodec();
  const std::string File = WritePicture("photo.jpg");
  std::vector<TkoOwned<TkoImage>> Images;
  TkoThumbnailLoader Loader(2);
  for (int I = 0; I < 6; ++I) {
    Images.push_back(NewImage(32, 32));
    Loader.Request(*Images.back(), File);
  }
  EXPECT_EQ(Loader.GetThreadCount(), 2u);
  Gate_.Release();
  ASSERT_TRUE(Loop_.WaitForPosted(6));
  Loop_.RunPosted();
  EXPECT_EQ(Loader.GetPendingCount(), 0u);
  EXPECT_LE(Gate_.MostWaiting, 2);
  ASSERT_EQ(Gate_.AtIdlePriority.size(), 6u);
  for (const bool Idle : Gate_.AtIdlePriority) EXPECT_TRUE(Idle);
}

TEST_F(TkoThumbnailLoaderTest, WithoutAnEventLoopARequestFailsAtOnce) {
  const std::string File = WritePicture("photo.jpg");
  const auto Image = NewImage(32, 32);
  SetEventLoop(nullptr);
  TkoThumbnailLoader Loader(1);
  Listen(Loader);
  Loader.Request(*Image, File);
  ASSERT_EQ(HandedBack_.size(), 1u);
  EXPECT_EQ(HandedBack_[0].Result.ErrorKind, TkoImageError::BadRequest);
  EXPECT_EQ(Loader.GetThreadCount(), 0u);
  EXPECT_TRUE(Untouched(*Image));
  // A request for a function is answered at once too, and has no identifier.
  TkoThumbnailResult Answer;
  bool Pictured = true;
  EXPECT_EQ(Loader.Request(File, 32, 32, false,
                           [&](TkoOwned<TkoBitmap> Picture, const TkoThumbnailResult& Result) {
                             Pictured = Picture != nullptr;
                             Answer = Result;
                           }),
            0u);
  EXPECT_EQ(Answer.ErrorKind, TkoImageError::BadRequest);
  EXPECT_FALSE(Pictured);
  EXPECT_EQ(Loader.GetPendingCount(), 0u);
}

}  // namespace
}  // namespace ko
