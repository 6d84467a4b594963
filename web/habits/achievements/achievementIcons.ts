// The icon of each kind of achievement.
import { Award, BookCheck, Clock3, Flame, Target, type LucideIcon } from "lucide-react";
import type { AchievementKind } from "./achievements";

export const achievementIcons: Record<AchievementKind, LucideIcon> = {
  streak: Flame,
  firstBook: BookCheck,
  books: Award,
  hours: Clock3,
  yearGoal: Target,
};
