# IPC benchmark in the real host under Xvfb: median round trip of small own-command calls, 100 MB
# byte arguments and results raw and as JSON arrays, beside a 100 MB copy in memory. Byte results
# are measured through file_get when the host stores book files, and through the framework probe.
import json
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "desktop"))
from webdriver import Driver  # noqa: E402

MB = 1024 * 1024
SIZE = int(os.environ.get("BENCH_MB", "100")) * MB
JSON_SIZE = int(os.environ.get("BENCH_JSON_MB", "100")) * MB
BOOK_ID = "3f2504e0-4f89-41d3-9a0c-0305e82c3301"

SMALL = """
  const [count, done] = arguments;
  const host = window.__VAREK__;
  (async () => {
    for (let i = 0; i < 50; i++) await host.invoke("updater_configured", {});
    // The page's clock ticks in whole milliseconds: time batches of ten calls.
    const times = [];
    const start = performance.now();
    for (let i = 0; i < count / 10; i++) {
      const t = performance.now();
      for (let j = 0; j < 10; j++) await host.invoke("updater_configured", {});
      times.push((performance.now() - t) / 10);
    }
    const total = performance.now() - start;
    times.sort((a, b) => a - b);
    done({ median_ms: times[times.length >> 1], mean_ms: total / count });
  })().catch((e) => done({ error: String(e) }));
"""

BYTES = """
  const [size, jsonSize, command, bookId, done] = arguments;
  const host = window.__VAREK__;
  const time = async (f) => { const t = performance.now(); let r, error; try { r = await f(); } catch (e) { error = String(e); }
                              return { ms: performance.now() - t, error, length: r && r.length }; };
  (async () => {
    const data = new Uint8Array(size);
    data.set(new TextEncoder().encode("%PDF-1.7\\n"));
    for (let i = 16; i < size; i += 4096) data[i] = i & 255;
    const out = {};
    out.copy = await time(async () => data.slice());
    const args = (bytes) => command === "file_put" ? { id: bookId, data: bytes, format: "pdf" } : { data: bytes };
    out.argRaw = await time(() => host.invoke(command, args(data)));
    const small = data.subarray(0, jsonSize);
    out.argJson = await time(() => host.invoke(command, args(Array.from(small))));
    const resultCommand = command === "file_put" ? "file_get" : "make_bytes";
    const resultArgs = command === "file_put" ? { id: bookId } : { size };
    out.resultRaw = await time(() => host.invoke(resultCommand, resultArgs, { bytesResult: true }));
    if (command !== "file_put") resultArgs.size = jsonSize;
    out.resultJson = await time(() => host.invoke(resultCommand, resultArgs));
    done(out);
  })().catch((e) => done({ error: String(e) }));
"""


def session_for(driver, binary, args):
    session = driver.session(binary, args)
    session.navigate("varek://localhost/index.html")
    return session


def main():
    binary = os.path.abspath(sys.argv[1])
    probe = os.path.join(os.path.dirname(binary), "varek-framework-probe")
    data_home = tempfile.mkdtemp(prefix="varek-bench-")
    driver = Driver(dict(os.environ, XDG_DATA_HOME=data_home))
    report = {"size_mb": SIZE // MB, "json_mb": JSON_SIZE // MB}
    try:
        host = session_for(driver, binary, ["--automation"])
        report["small_calls"] = host.run(SMALL, 1000, timeout=120)
        report["host"] = host.run(BYTES, SIZE, JSON_SIZE, "file_put", BOOK_ID, timeout=600)
        host.close()
        if os.path.exists(probe):
            session = session_for(driver, probe, ["--automation"])
            report["probe"] = session.run(BYTES, SIZE, JSON_SIZE, "byte_count", BOOK_ID, timeout=600)
            session.close()
    finally:
        driver.close()
        shutil.rmtree(data_home, ignore_errors=True)
    print(json.dumps(report, indent=2))


if __name__ == "__main__":
    main()
