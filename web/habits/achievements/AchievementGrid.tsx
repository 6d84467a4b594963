// One tile per achievement in list order: earned ones at full strength, the others dimmed with a bar
// of how far they are.
import { useT } from "../../core/shell/translate";
import { achievementText, type Achievement } from "./achievements";
import { achievementIcons } from "./achievementIcons";

export function AchievementGrid({ items }: { items: readonly Achievement[] }) {
  const t = useT();
  return (
    <ul className="achievement-grid" role="list">
      {items.map((item) => {
        const Icon = achievementIcons[item.kind];
        const { name, description } = achievementText(t, item);
        return (
          <li key={item.id} className={item.earned ? "achievement earned" : "achievement"} title={description}>
            <span className="achievement-icon">
              <Icon size={20} aria-hidden="true" />
            </span>
            <strong>{name}</strong>
            <span className="achievement-description">{description}</span>
            {!item.earned && (
              <span
                className="stats-bar"
                role="progressbar"
                aria-valuemin={0}
                aria-valuemax={item.target}
                aria-valuenow={item.current}
                aria-label={`${item.current} / ${item.target}`}
              >
                <span style={{ inlineSize: `${(item.current / item.target) * 100}%` }} />
              </span>
            )}
          </li>
        );
      })}
    </ul>
  );
}
