// The small square icon button used across the interface; its label is the tooltip and the name.
import type { ReactNode } from "react";

export interface IconButtonProps {
  label: string;
  children: ReactNode;
  onClick?: () => void;
  /** Pressed state; leaves aria-pressed out when not given. */
  active?: boolean;
  disabled?: boolean;
  expanded?: boolean;
  controls?: string;
}

export function IconButton({ label, children, onClick, active, disabled, expanded, controls }: IconButtonProps) {
  return (
    <button
      type="button"
      className={active ? "icon-button active" : "icon-button"}
      title={label}
      aria-label={label}
      aria-pressed={active}
      aria-expanded={expanded}
      aria-controls={controls}
      disabled={disabled}
      onClick={onClick}
    >
      {children}
    </button>
  );
}
