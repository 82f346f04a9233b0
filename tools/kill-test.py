#!/usr/bin/env python3
"""Kills the game with SIGKILL at random moments while the bot plays, and checks the save file
after every kill: it must parse, verify against its own digest, and never hold less progress
than the file seen before the kill (level, sub-level and coins only grow while the bot plays
without buying anything). Each worker plays on in its own data folder, so a killed run's save is
where the next run starts.

    tools/kill-test.py --kills 1000 -j 4          # build/shadow-heist by default

Exits 1 on the first bad save, printing the file. Not part of the test suite: it takes minutes.
"""
import argparse
import hashlib
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

SAVE = "SavedGame.json"
DIGEST_FIELDS = ("Level", "SubLevel", "Coins", "PlayersData", "HalvaneAdsCounter", "HalvaneAdsConditionalCounter")


def digest(save):
    # The digest is taken over the indented text of the progress fields with new volumes, rating
    # counter 0 and no digest, in the file's key order; Python writes it as the game does.
    copy = {"MusicVolume": 1.0, "SFXVolume": 1.0}
    copy.update({k: save[k] for k in ("Level", "SubLevel", "Coins")})
    copy["RateCounter"] = 0
    copy.update({k: save[k] for k in DIGEST_FIELDS[3:]})
    copy["hashOfSaveData"] = ""
    return hashlib.sha256(json.dumps(copy, indent=4).encode()).hexdigest()


def check(path, before):
    """The progress in the file, or raises with what is wrong."""
    with open(path, "rb") as f:
        raw = f.read()
    try:
        save = json.loads(raw)
    except ValueError as e:
        raise RuntimeError(f"does not parse ({e}): {raw[:200]!r}")
    missing = [k for k in DIGEST_FIELDS + ("hashOfSaveData",) if k not in save]
    if missing:
        raise RuntimeError(f"lacks {missing}")
    if digest(save) != save["hashOfSaveData"]:
        raise RuntimeError("does not verify against its digest")
    progress = (save["Level"], save["SubLevel"], save["Coins"])
    if before and (progress[:2] < before[:2] or progress[2] < before[2]):
        raise RuntimeError(f"went backwards: {before} -> {progress}")
    return progress


class Tally:
    def __init__(self, target):
        self.lock = threading.Lock()
        self.target = target
        self.kills = 0
        self.failure = None
        self.highest = (0, 0, 0)

    def next_kill(self):
        with self.lock:
            if self.failure or self.kills >= self.target:
                return False
            self.kills += 1
            return True


def worker(args, tally, index):
    rng = random.Random(args.seed * 1000 + index)
    folder = tempfile.mkdtemp(prefix=f"kill-test-{index}-", dir=args.tmp)
    before = None
    errors = tempfile.TemporaryFile(dir=args.tmp)
    try:
        while tally.next_kill():
            seed = rng.randrange(1 << 30)
            # The run's own error output, kept so a run that ends by itself can say why.
            errors.seek(0)
            errors.truncate()
            game = subprocess.Popen(
                [args.binary, "--headless", "--autoplay", "--data-dir", folder, "--seed", str(seed)],
                stdout=subprocess.DEVNULL, stderr=errors)
            try:
                time.sleep(rng.uniform(args.min_wait, args.max_wait))
            finally:
                game.send_signal(signal.SIGKILL)
                game.wait()
            if game.returncode != -signal.SIGKILL:
                errors.seek(0)
                lines = errors.read().decode(errors="replace").splitlines()
                # The game's own last word ("shadow-heist: ...") and the errors logged before it.
                said = [l for l in lines if l.startswith(("shadow-heist:", "[error]"))][-5:] or lines[-5:]
                tally.failure = (f"worker {index}: the game (seed {seed}) ended by itself with {game.returncode} "
                                 f"before the kill; its last error lines:\n  " + "\n  ".join(said or ["(none)"]))
                return
            path = os.path.join(folder, SAVE)
            if not os.path.exists(path):
                if before:
                    tally.failure = f"worker {index}: the save file vanished after kill {tally.kills}"
                    return
                continue
            try:
                before = check(path, before)
            except (RuntimeError, KeyError, TypeError) as e:
                tally.failure = f"worker {index}: after kill {tally.kills} the save {e}"
                return
            with tally.lock:
                tally.highest = max(tally.highest, before)
    finally:
        errors.close()
        shutil.rmtree(folder, ignore_errors=True)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--kills", type=int, default=1000)
    p.add_argument("-j", "--jobs", type=int, default=4)
    p.add_argument("--binary", default=os.path.join(root, "build", "shadow-heist"),
                   help="the game; it is copied first with the source tree's Resources/ beside it, where it looks "
                        "first, so a rebuild or a checkout meanwhile does not disturb the run")
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--min-wait", type=float, default=0.05, help="shortest run before a kill, seconds")
    p.add_argument("--max-wait", type=float, default=1.5, help="longest run before a kill, seconds")
    p.add_argument("--tmp", default="/dev/shm" if os.path.isdir("/dev/shm") else None,
                   help="where the data folders go")
    args = p.parse_args()
    if not os.access(args.binary, os.X_OK):
        sys.exit(f"kill-test: no game at {args.binary} (build it first)")

    scratch = tempfile.mkdtemp(prefix="kill-test-", dir=args.tmp)
    args.binary = shutil.copy(args.binary, scratch)
    shutil.copytree(os.path.join(root, "Resources"), os.path.join(scratch, "Resources"))
    tally = Tally(args.kills)
    started = time.time()
    threads = [threading.Thread(target=worker, args=(args, tally, i)) for i in range(args.jobs)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    took = time.time() - started
    shutil.rmtree(scratch, ignore_errors=True)
    if tally.failure:
        print(f"kill-test: FAILED: {tally.failure}")
        sys.exit(1)
    level, sub, coins = tally.highest
    print(f"kill-test: {tally.kills} kills, every save parsed, verified and kept its progress "
          f"(furthest: level {level}, sub-level {sub}, {coins} coins) in {took:.0f} s")


if __name__ == "__main__":
    main()
