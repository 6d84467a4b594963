// The open-book icon of the choose-file buttons.
import { BookOpen } from "lucide-react";

export function BookIcon() {
  return <BookOpen size={17} aria-hidden="true" />;
}
