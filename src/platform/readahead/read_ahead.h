#pragma once

// Reads the directories that the run comes to next before it gets there,
// several at a time, so that on a slow medium (a cold page cache, a network
// share, a FUSE mount) the waits overlap. A worker reads a directory as the
// run will (its list file, its listing, the size and date of each file)
// through a file system of its own, into a FetchedDirectory that the run's
// file system then takes in place of making those calls itself. The run
// still comes to the directories in its own order, and what it takes is
// what its own calls would have given (platform/readahead/fetched_directory.h), so
// what it reads, writes and reports is what it would without it.
//
// Where the process has a processor to spare beside the run's thread it
// starts at once: then even on a warm local disk the workers' system calls
// run beside the run's own work, which takes the run's thread most of the
// time, and on a cold cache or a slow medium their requests overlap. On one
// processor it starts only once the run is seen waiting (a slow medium):
// while the run's own thread spends nearly all of its wall time on the
// processor, read-ahead would only take processor time from it. For the same reason it stops when
// the waits do not get shorter with it, and when a worker finds the drive
// unfit (FetchedDirectory::unfit).
//
// A worker that has a wide directory's files to stat offers them in chunks
// (platform/host_process/chunked_work.h) to the others, which take them up before any
// directory further on: the run waits for the directories in its order, and
// the wide one alone would keep it waiting on one worker's requests.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/host_process/chunked_work.h"
#include "platform/readahead/fetched_directory.h"

namespace vorn {

class ReadAhead : public WorkSharing {
 public:
  // Reads the directory `dos_dir` (ending in "\", its list files named
  // `list_name`) as the run will, into *out.
  using Fetch = std::function<void(std::string_view dos_dir, std::string_view list_name,
                                   FetchedDirectory* out)>;
  // Makes one worker's Fetch, with a file system of its own, which may share
  // its work with the other workers through `sharing`; called in the worker.
  using MakeFetch = std::function<Fetch(WorkSharing& sharing)>;
  // The DOS path (ending in "\") of the run's directory `index`.
  using DirectoryAt = std::function<std::string_view(size_t index)>;
  // Where the BBS list of the run's directory `index` is to be made ahead,
  // should its list file be there: false where it is not to be.
  using ListPlan = std::function<bool(size_t index, std::string* host_dir, std::string* host_name)>;

  enum class Start {
    kWhenWaiting,  // once the run is seen waiting
    kAtOnce,       // at the first directory
  };
  ReadAhead(MakeFetch make, size_t threads, Start start = Start::kWhenWaiting);
  // kAtOnce where the process may use enough processors for the workers to
  // run beside the run's thread, else kWhenWaiting.
  static Start StartOnThisHost();
  // Stops the workers; what they had not read yet is dropped.
  ~ReadAhead() override;
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // The run comes to directory `index` (from 1) of the `count` known so far,
  // whose list files are named `list_name`. What was fetched of the
  // directories before it and not taken is dropped.
  void Reached(size_t index, size_t count, const DirectoryAt& dir_at, std::string_view list_name);

  // What a worker fetched of the directory reached last, handed over once:
  // waits for the worker that is on it; null when none took it up (then
  // none will) or it was handed over already.
  std::unique_ptr<FetchedDirectory> TakeCurrent();

  // The run found the directory it reached last (`dos_dir`) wide, its list
  // `list_name` long, and no worker has it: the run's own thread would examine its
  // files one at a time. A worker reads it now, sharing out its stats, and
  // TakeCurrent waits for it; the workers start for it if they may start at
  // once. False where none will (a drive the workers gave up, one
  // processor, another directory).
  bool FetchReached(std::string_view dos_dir, std::string_view list_name);

  // A worker's (and, through ForRun, the run's): the other workers take up
  // chunks of `work` until it is done.
  void Share(ChunkedWork& work) override;
  // Where the run's thread shares its own work: the workers start for it
  // if they may start at once and have not yet.
  WorkSharing& ForRun() { return for_run_; }

  // Where the workers may start at once: they start now, before the run
  // reaches its first directory, and the run waits for what they fetch of
  // every directory it comes to, the first too. Where a directory costs the
  // workers much more than the run's wait for it (--describe reads every
  // archive's FILE_ID.DIZ), one read by the run's own thread would hold up
  // all that follow.
  void FetchEveryDirectory();

  // From the next directory posted to the workers on, each is asked of
  // `plan` (in the run's thread), and a worker makes the list planned for
  // a directory whose list file it found (FetchedDirectory::made_list).
  void PlanLists(ListPlan plan) { plan_ = std::move(plan); }
  // No list is made ahead any more, and those made and not taken are
  // removed, before this returns. From any thread; false when a worker
  // still makes one after `timeout_ms` (none: it waits for it).
  bool StopMakingLists(int timeout_ms = -1);

  // The list `host_name` of the host directory `host_dir` that a worker
  // made for the directory reached last, once its fetch was handed over:
  // true with *fd its descriptor, open, locked and empty, now the run's.
  bool TakeMadeList(const std::string& host_dir, const std::string& host_name, UniqueFd* fd);

  // Whether the workers run (the run was seen waiting).
  bool started() const { return !workers_.empty(); }

  // How far ahead of the run the workers read, in directories.
  static constexpr size_t kWindow = 64;

 private:
  struct Slot {
    enum class State { kPending, kWorking, kDone, kTaken };
    State state = State::kPending;
    bool awaited = false;      // the run waits for it even while it is pending
    bool read_by_run = false;  // taken while pending: the run reads it itself
    std::string dir;
    ListMadeAhead list;  // planned, for the worker to make
    std::unique_ptr<FetchedDirectory> fetched;
  };

  // The run's wait a directory since the last look, in ns; *waiting when
  // that is enough to start the workers.
  int64_t Look(size_t index, int64_t wall, bool* waiting);
  // Whether it is time to look, the workers not started yet.
  bool TimeToLook(size_t index, int64_t* wall) const;
  // Ends the workers; what they had not read yet is dropped, and what they
  // had read too unless `keep_fetched`.
  void Stop(bool keep_fetched);
  // The run comes to directory `index` once the workers stopped: what was
  // kept of the directories before it goes.
  void PassKept(size_t index);
  // Starts the workers, for the lists of the directory reached last; with
  // no slot posted, their window begins after that directory.
  void StartWorkers();

  class RunSharing : public WorkSharing {
   public:
    explicit RunSharing(ReadAhead& ahead) : ahead_(ahead) {}
    void Share(ChunkedWork& work) override;

   private:
    ReadAhead& ahead_;
  };
  void Work();
  Slot* SlotAt(size_t index);
  // Under mutex_: the fetch of `slot`, done, for the run.
  std::unique_ptr<FetchedDirectory> HandOver(Slot* slot);
  bool Unfit();
  // Under mutex_: the work offered with a chunk left that is nearest the
  // run (of the directory first in its order), and before directory
  // `before`; else null.
  ChunkedWork* OfferedWork(size_t before = SIZE_MAX) const;

  MakeFetch make_;
  size_t threads_;
  Start start_;
  bool fetch_every_ = false;
  std::vector<std::thread> workers_;

  // The gate: wall and processor time of the run's thread at the last look.
  size_t last_look_ = 0;
  int64_t last_wall_ns_ = -1;
  int64_t last_cpu_ns_ = 0;
  int64_t last_switches_ = 0;
  // The wait a directory that started the workers, and the looks since.
  int64_t wait_before_ns_ = 0;
  size_t looks_since_start_ = 0;
  bool gave_up_ = false;

  size_t posted_ = 0;  // directories handed out so far, by index
  // The directory the run reached last, and its path: the run's thread's.
  size_t reached_ = 0;
  std::string reached_dir_;
  std::string reached_list_;
  std::mutex mutex_;
  std::condition_variable wake_;  // for the workers: a slot to fill, or stop
  std::condition_variable done_;  // for the run: a slot filled
  // The slots of directories first_slot_, first_slot_ + 1, ...; a worker
  // takes the first pending one from next_slot_ on.
  std::deque<Slot> slots_;
  size_t first_slot_ = 1;
  size_t next_slot_ = 1;
  size_t current_ = 0;        // the directory reached last
  bool run_waiting_ = false;  // for the slot of current_
  std::string list_name_;
  bool stop_ = false;
  bool unfit_ = false;  // a worker found the drive unfit
  // Offered by the workers to one another (and by the run), each with the
  // directory it is of (the run's: the one it reached).
  struct Offer {
    size_t dir;
    ChunkedWork* work;
  };
  std::vector<Offer> offered_;
  ListPlan plan_;  // the run's thread's
  bool lists_stopped_ = false;
  size_t making_ = 0;  // lists being made by the workers
  std::mutex make_mutex_;
  RunSharing for_run_{*this};
};

}  // namespace vorn
