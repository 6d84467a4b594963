// Helpers shared by the end-to-end files: opening the PDF services test page, and bytes handed to it.

/** Opens the test page that carries the PDF services and waits until its script has run. */
export async function openPdfServices({ page, open }) {
  await open("/e2e/pdf.html");
  await page.waitForFunction(() => document.body.dataset.ready === "true");
}

/** Bytes as Base64 text, the form in which tests hand files to the page. */
export const toBase64 = (bytes) => Buffer.from(bytes).toString("base64");
