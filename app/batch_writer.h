// SPDX-License-Identifier: MIT
// TBatchWriter: the batch export's compression and writing, off the user-interface
// thread, so the window renders the next picture while earlier ones are encoded and
// written. Pictures are encoded by several threads at once but written one at a time in
// the order they were handed in, each under its target or the target's first free
// numbered name (export_names.h): the names are those a picture-by-picture batch gives.
// At most a bounded number of pictures is held at once; Add waits while that many are.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "vector/core/objects/library_hooks.h"
#include "vector/core/objects/persistent.h"

namespace ko {
class TkoBitmap;
}

namespace ko::app {

class TBatchWriter {
 public:
  // What became of one picture handed in.
  struct TResult {
    int32_t Index = 0;  // as handed to Add
    std::string Name;   // the name written; empty when nothing was
    std::string Why;    // why nothing was written
    bool FolderCause = false;
  };

  // Workers threads encode; at most Held pictures (at least Workers) are held at once.
  // Codec is the codec class the workers use (read on the calling thread).
  TBatchWriter(int32_t Workers, int32_t Held, TkoFilterClass Codec);
  // Finishes every picture handed in, then stops the threads.
  ~TBatchWriter();
  TBatchWriter(const TBatchWriter&) = delete;
  TBatchWriter& operator=(const TBatchWriter&) = delete;

  // Hands Picture in, to be written under Target or its first free numbered name; waits
  // while the most pictures are held.
  void Add(int32_t Index, TkoOwned<TkoBitmap> Picture, std::string Target);
  // The results of the pictures written or failed since the last call, in the order the
  // pictures were handed in.
  std::vector<TResult> TakeResults();
  // Waits until every picture handed in is written or failed; then TakeResults.
  std::vector<TResult> Finish();

 private:
  struct TJob;
  void Work();
  // Writes the oldest pictures while they are encoded; one thread at a time does.
  void WriteInOrder(std::unique_lock<std::mutex>& Lock);

  const int32_t MaxHeld_;
  const TkoFilterClass Codec_;
  std::mutex Lock_;
  std::condition_variable Changed_;
  // The pictures not yet written, oldest first.
  std::deque<std::unique_ptr<TJob>> Jobs_;
  std::vector<TResult> Results_;
  bool Writing_ = false;
  bool Stopping_ = false;
  std::vector<std::thread> Threads_;
};

}  // namespace ko::app
