// The makers of new designs that the shell calls; apart from the dialogs, so the entry script can
// have them at start while the dialogs load on first use.
import type { DesignsSlot } from "../core/shell/slots";
import { translator } from "../core/i18n/i18n";
import { useAppStore } from "../core/store";
import { makeDesign } from "./designModel";
import { makeYearSummaryDesign } from "./yearSummary";

export const designsSlot: DesignsSlot = {
  makeDesign: (text, title, author) => makeDesign(text, title, author),
  yearSummaryDesign(now = new Date()) {
    const { stats, books } = useAppStore.getState();
    return makeYearSummaryDesign(stats, books, translator.t("summaryHeading"), now);
  },
};
