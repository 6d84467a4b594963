// One page of a converted book: its sanitised HTML in the reader's font, line spacing, width and
// alignment. Selections inside the page are reported; links in it never navigate.
import "./textPage.css";
import { memo, useLayoutEffect, useRef, type MouseEvent as ReactMouseEvent } from "react";
import type { PageRect } from "../../core/records";
import { directParagraphs } from "./paragraphDirections";
import { readingFontStacks, type ReadingSettingsInForce } from "./readingSettings";

export interface TextPageViewProps {
  html: string;
  number: number;
  width: number;
  fontSize: number;
  reading: ReadingSettingsInForce;
  onSelect(page: number, text: string, rects: PageRect[]): void;
}

const noRects: PageRect[] = [];

// A link of the book leads nowhere: neither a click nor Enter on a focused link (which the browser
// turns into a click) nor a middle click leaves the reader, and a link cannot be dragged out to be
// dropped on the window.
function stopLink(event: ReactMouseEvent) {
  const target = event.target as Element | null;
  if (target?.closest?.("a, area")) event.preventDefault();
}

function TextPageViewImpl({ html, number, width, fontSize, reading, onSelect }: TextPageViewProps) {
  const pageRef = useRef<HTMLElement>(null);
  useLayoutEffect(() => {
    if (pageRef.current) directParagraphs(pageRef.current);
  }, [html]);

  const handleMouseUp = (event: ReactMouseEvent<HTMLElement>) => {
    const page = event.currentTarget;
    const selection = document.getSelection();
    if (!selection || selection.rangeCount === 0) return;
    const text = selection.toString();
    if (!text.trim()) return;
    const range = selection.getRangeAt(0);
    if (!page.contains(range.startContainer) || !page.contains(range.endContainer)) return;
    onSelect(number, text.trim(), noRects);
  };

  return (
    <article
      ref={pageRef}
      className="text-page"
      data-page={number}
      dir="auto"
      style={{ width, fontSize, fontFamily: readingFontStacks[reading.font], lineHeight: reading.lineHeight, textAlign: reading.align }}
      onMouseUp={handleMouseUp}
      onClickCapture={stopLink}
      onAuxClickCapture={stopLink}
      onDragStartCapture={stopLink}
      // The pages come sanitised from the conversion.
      dangerouslySetInnerHTML={{ __html: html }}
    />
  );
}

// A page re-renders only when its own inputs change, never because the reader scrolled.
export const TextPageView = memo(TextPageViewImpl);
