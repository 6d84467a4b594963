// The anchors of the opening benchmark, each alone on the same file: foliate-js opening the EPUB to
// its first section; mammoth converting the DOCX, then with DOMPurify on the project's settings;
// marked parsing the Markdown, then with DOMPurify on the project's settings.
import "foliate-js/view.js";
import { Marked } from "marked";
import { sanitizeHtml } from "../../../web/library/conversion/sanitize";

const fetched = async (url: string) => new Uint8Array(await (await fetch(url)).arrayBuffer());

async function timed(work: () => Promise<unknown>): Promise<number> {
  const started = performance.now();
  await work();
  return performance.now() - started;
}

declare global {
  interface Window {
    benchAnchors: Record<string, (url: string) => Promise<Record<string, number>>>;
  }
}

window.benchAnchors = {
  async epub(url) {
    const bytes = await fetched(url);
    const view = document.createElement("foliate-view") as HTMLElement & { open(file: File): Promise<void>; init(options: object): Promise<void> };
    view.style.cssText = "display:block;width:1000px;height:800px";
    document.body.append(view);
    const open = await timed(async () => {
      await view.open(new File([bytes], "library.epub"));
      await view.init({});
    });
    return { open };
  },
  async docx(url) {
    const bytes = await fetched(url);
    const mammoth = await import("mammoth");
    const input = () => ({ arrayBuffer: bytes.slice().buffer }) as unknown as Parameters<typeof mammoth.convertToHtml>[0];
    const convert = await timed(() => mammoth.convertToHtml(input()));
    const sanitized = await timed(async () => sanitizeHtml((await mammoth.convertToHtml(input())).value));
    return { convert, sanitized };
  },
  async md(url) {
    const text = new TextDecoder().decode(await fetched(url));
    const marked = new Marked({ gfm: true });
    const sanitized = await timed(async () => sanitizeHtml(marked.parse(text, { async: false })));
    return { sanitized };
  },
};
document.body.dataset.ready = "true";
