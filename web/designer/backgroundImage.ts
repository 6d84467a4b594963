// A chosen background picture made small enough to live inside a design: the longer side at most
// 2,000 px, re-encoded as JPEG.
export const backgroundMaxSide = 2000;
export const backgroundAccept = "image/png,image/jpeg,image/webp";

/** The size a picture is scaled to; smaller pictures keep theirs. */
export function backgroundSize(width: number, height: number): [number, number] {
  const factor = Math.min(1, backgroundMaxSide / Math.max(width, height));
  return [Math.max(1, Math.round(width * factor)), Math.max(1, Math.round(height * factor))];
}

function decode(url: string): Promise<HTMLImageElement> {
  return new Promise((resolve, reject) => {
    const image = new Image();
    image.onload = () => resolve(image);
    image.onerror = () => reject(new Error("IMAGE_INVALID"));
    image.src = url;
  });
}

export async function scaleBackgroundImage(file: Blob): Promise<string> {
  const url = URL.createObjectURL(file);
  try {
    let image: HTMLImageElement;
    try {
      image = await decode(url);
    } catch {
      throw new Error("IMAGE_INVALID");
    }
    if (image.naturalWidth === 0 || image.naturalHeight === 0) throw new Error("IMAGE_INVALID");
    const [width, height] = backgroundSize(image.naturalWidth, image.naturalHeight);
    const canvas = document.createElement("canvas");
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext("2d");
    if (!context) throw new Error("IMAGE_INVALID");
    // JPEG has no transparency: clear parts become black.
    context.fillStyle = "#000000";
    context.fillRect(0, 0, width, height);
    context.drawImage(image, 0, 0, width, height);
    const jpeg = canvas.toDataURL("image/jpeg", 0.88);
    if (!jpeg.startsWith("data:image/jpeg")) throw new Error("IMAGE_INVALID");
    return jpeg;
  } finally {
    URL.revokeObjectURL(url);
  }
}
