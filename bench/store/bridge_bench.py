# Times file_put and file_get of a 100 MB book through the real bridge: the page in the real
# executable sends and receives raw bytes. Run by hand under a display:
#   xvfb-run -a python3 bench/store/bridge_bench.py build/varek-reader [ROUNDS]
import os
import shutil
import statistics
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "tests", "desktop"))
from webdriver import Driver  # noqa: E402

SCRIPT = """
  const [rounds, done] = arguments;
  const host = window.__VAREK__;
  const size = 100 * 1024 * 1024;
  const data = new Uint8Array(size);
  for (let i = 0; i < size; i += 1) data[i] = (i * 2654435761) >>> 24;
  data.set(new TextEncoder().encode("%PDF-1.7\\n"), 0);
  const id = "0b7e5b4a-1c2d-4e3f-8a9b-0c1d2e3f4a5b";
  (async () => {
    const puts = [], gets = [];
    for (let r = 0; r < rounds; r++) {
      let start = performance.now();
      await host.invoke("file_put", { id, data, format: "pdf" });
      puts.push(performance.now() - start);
      start = performance.now();
      const back = await host.invoke("file_get", { id }, { bytesResult: true });
      gets.push(performance.now() - start);
      if (back.length !== size || back[size - 1] !== data[size - 1] || back[12345] !== data[12345]) {
        throw new Error("the bytes came back changed");
      }
    }
    done({ puts, gets });
  })().catch((e) => done({ error: String(e) }));
"""


def main():
    binary = os.path.realpath(sys.argv[1])
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    data_home = tempfile.mkdtemp(prefix="varek-bench-")
    driver = Driver(dict(os.environ, XDG_DATA_HOME=data_home))
    try:
        session = driver.session(binary, ["--automation", "--minimized"])
        try:
            session.navigate("varek://localhost/index.html")
            result = session.run(SCRIPT, rounds, timeout=60 + rounds * 30)
        finally:
            session.close()
    finally:
        driver.close()
        shutil.rmtree(data_home, ignore_errors=True)
    if "error" in result:
        sys.exit(result["error"])
    for name in ("puts", "gets"):
        times = result[name]
        print(f"file_{name[:-1]} 100 MB raw through the bridge: median {statistics.median(times):.0f} ms, "
              f"slowest {max(times):.0f} ms, fastest {min(times):.0f} ms ({len(times)} rounds)")


if __name__ == "__main__":
    main()
