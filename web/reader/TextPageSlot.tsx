// A converted page in its reader slot: the sanitised HTML at the page width and text size. The
// paged text view with reading settings, selection and highlights takes this place.
export interface TextPageSlotProps {
  html: string;
  number: number;
  width: number;
  fontSize: number;
}

export function TextPageSlot({ html, number, width, fontSize }: TextPageSlotProps) {
  // The pages come sanitised from the conversion.
  return <article className="text-page" data-page={number} dir="auto" style={{ width, fontSize }} dangerouslySetInnerHTML={{ __html: html }} />;
}
