// The about dialog: the maker, a paragraph about them and a link to their web site. Inside the
// desktop host the host opens the site in the system's browser (the page never navigates); when
// it cannot, an error line gives the address to type.
import { Earth, ExternalLink } from "lucide-react";
import { useState, type MouseEvent } from "react";
import { invokeCommand, isDesktopHost } from "../../core/framework";
import { makerWebsite, makerWebsiteText } from "../../core/i18n/maker";
import { Modal } from "../../core/shell/Modal";
import type { DialogProps } from "../../core/shell/slots";
import { useT } from "../../core/shell/translate";
import "./about.css";

export function AboutDialog({ onClose }: DialogProps) {
  const t = useT();
  const [failed, setFailed] = useState(false);

  const openSite = (event: MouseEvent<HTMLAnchorElement>) => {
    if (!isDesktopHost) return;
    event.preventDefault();
    setFailed(false);
    invokeCommand("open_orvel_website").catch(() => setFailed(true));
  };

  return (
    <Modal title={t("aboutUs")} onClose={onClose} className="about-dialog">
      <div className="about-content">
        <div className="about-identity">
          <img src="/icon.png" width={88} height={88} alt="" />
          <h3>{t("orvelName")}</h3>
          <p className="about-team">{t("orvelTeam")}</p>
        </div>
        <p className="about-description">{t("orvelDescription")}</p>
        <a className="about-link" href={makerWebsite} target="_blank" rel="noopener noreferrer" onClick={openSite}>
          <Earth size={18} aria-hidden="true" />
          <span className="about-address" dir="ltr">
            {makerWebsiteText}
          </span>
          <ExternalLink size={15} aria-hidden="true" />
        </a>
        {failed && (
          <p className="about-error" role="alert">
            {t("websiteOpenError")}
          </p>
        )}
      </div>
    </Modal>
  );
}
